#include "DeviceDataFile.h"

#include "Sprqormodel.h"

namespace qoredit {

AnsiString deviceDataExtension(const AnsiString& typeNumberText) {
  return "q" + (typeNumberText.size() > 2 ? typeNumberText.substr(typeNumberText.size() - 2) : typeNumberText);
}

AnsiString deviceDataFilter(const AnsiString& typeNumberText) {
  const AnsiString ext = deviceDataExtension(typeNumberText);
  // The type number alone tells a user nothing of what the files hold.
  return "Qor-Vorlagen Typ " + typeNumberText + " (*." + ext + ")|*." + ext + "|" +
         Sprqormodel::Text(Sprqormodel::AlleDateienFilter);
}

}  // namespace qoredit
