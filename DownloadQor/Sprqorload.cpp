/*
 * Holds the German texts of the download's boxes and meter lines in one table and looks them up by
 * number. Other parts pass the bare ids, so a text may be reworded here, but an id that changes
 * its meaning changes what those callers show.
 */
#include "Sprqorload.h"

#include "StringTable.h"

const AnsiString& Sprqorload::Text(int id) {
  // Built on the first call and kept for all later ones. Text 21008 is a format pattern with eight
  // unsigned values, in this order: the page, three for "Zeit", three for "Rest" and the
  // percentage; "%%" yields a literal percent sign. Whoever formats it depends on that number and
  // order.
  static const platform::StringTable table{
      {21000, "BCU Applikations-Daten einlesen"},
      {21001, "BCU beschreiben"},
      {21002, "BCU Restart"},
      {21003, "Befehle für ETS erstellen"},
      {21004, "Download"},
      {21005, "Download BCU"},
      {21006, "Download Daten aufbereiten"},
      {21007, "Download Firmware"},
      {21008, "Page: %u    Zeit: %02u:%02u:%02u   Rest: %02u:%02u:%02u  %u%%"},
      {21009, "Download Software"},
      {21010, "Bitte verwenden Sie eine aktuelle Version.\n\nDer Download wird abgebrochen."},
      {21011, "falsche Applikation in der BCU"},
      {21012, "falsche Version zur Applikation in der BCU!"},
      {21013, "BCU nicht zu erreichen, bitte prüfen Sie die physikalische Adresse."},
      {21014, "Hersteller-Code ist nicht korrekt!"},
      {21015, "Physikalische Adresse konnte nicht geschrieben werden!"},
      {21016, "BCU ROM Masken-Version ist nicht korrekt!"},
      {21017, "Hardware-ID ist nicht korrekt!"},
      {21018, "Software-ID ist nicht korrekt!"},
      {21019, "falsches Zielsystem!"},
      {21020, "fertig"},
      {21021, "Firmware schreiben"},
      {21022, "Firmware einlesen"},
      {21023, "Alles"},
      {21024, "Fast"},
      {21025, "Nein"},
      {21026, "Normal"},
      {21027, "LOKAL Programmierung ist nicht möglich!"},
      {21028, "NewBcuSoftware einlesen"},
      {21029, "neue Firmware einlesen"},
      {21030, "neue Software einlesen"},
      {21031, "alte Firmware einlesen"},
      {21032, "alte Software einlesen"},
      {21033, "Software schreiben"},
      {21034, "Software einlesen"},
      {21035,
       "Die Firmware des QOR ist neuer als die für die compiliert wurde.\nWenn Sie die Firmware überschreiben gehen "
       "ggf. Korrekturen verloren!\n\nSoll die Firmware überschrieben werden?"},
      {21036, "SprQorDownload"},
      {21037, "Verbindung zum Zielsystem prüfen"},
      {21038, "Zielsystem überprüfen"},
  };
  return table.text(id);
}
