#pragma once
// The abstract base of the ten key functions. A key function belongs to one
// key (its parent), is stored in one record of its own, shows its rows in the
// key's grid below the key's rows and gets every grid event from the key. It
// is never a tree node of its own.
//
// What the ten have alike lives here, driven by each class's table of record
// columns: writing and reading the record, paste, the global parameters, the
// status-LED row and the combo and spin handlers that store a value, write
// the record back and refresh the views. A class gives its table, its own
// rows, its defaults and the accessors of its fields by cell tag.
#include <initializer_list>
#include <list>
#include <span>
#include <utility>

#include "TComboWert.h"
#include "TDataBasis.h"
#include "T_DB_EnumQorFunktionBasis.h"

class TObject;

class TFunktionBasis : public TDataBasis {
 public:
  using TEnumFktStatusLed = T_DB_EnumQorFunktionBasis::TEnumFktStatusLed;

  // The quick-help index of the status-LED row in every key function.
  static constexpr int kQuickHelpIndexStatusLed = 54;

  TFunktionBasis(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TFunktionBasis() override;

  int GetQuickHelpIndexOffset() const override;  // 0
  int ListStyle() override;                      // 9
  int GetIcon() override;                        // 10
  bool AllowChild(int typ) override;             // 11
  bool IsVisible() override;                     // 19
  // The common columns, then the class's own from Param3 on.
  void Write(TDatenStruktur& datensatz) override;  // 21
  bool AllowDrop(TDataBasis* dragged) override;    // 31
  void Drop(TDataBasis* object) override;          // 32
  // The class's rows, then the status-LED row.
  void BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool newRows, int col, int row) override;  // 36
  void InitFromDB(TDatenStruktur& datensatz) override;                                                // 37
  // Takes over the parameters of the first copied key function of the same class.
  bool Paste(TDatenManager<TDatenStruktur>* source, AnsiString& text) override;  // 43
  // -9 without records or record; else the marked global parameters, 4. A
  // class without global parameters keeps the default (1, nothing written).
  int WriteGlobalParameter(TDatenManager<TDatenStruktur>* records, TDatenStruktur* record,
                           AnsiString& text) override;  // 52

  virtual void GridComboBoxChange(TObject* sender, TCell& cell, int col, int row);               // 53
  virtual void GridEditChange(TObject* sender, TCell& cell, int col, int row);                   // 54
  virtual void GridEllipseClick(TObject* sender, TCell& cell, int col, int row);                 // 55
  virtual void GridExit(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row);      // 56
  virtual void GridExitCell(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row);  // 57
  virtual void GridSpinEditChange(TObject* sender, TCell& cell, int col, int row);               // 58
  virtual void GridSpinEditOverflow(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row,
                                    double value);  // 59
  virtual void GridSpinEditUnderflow(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row,
                                     double value);     // 60
  virtual TEnumFktStatusLed GetFktStatusLed();          // 61
  virtual void SetDefaultFunctionValues() = 0;          // 62
  virtual void SetFktStatusLed(TEnumFktStatusLed neu);  // 63

  void SetTastenSeite(int seite);
  int GetTastenSeite() const { return TastenSeite; }
  // Tells the device instance that the status-LED mode changed: it creates the
  // key's LED object for mode 5 and removes it otherwise (asking the user
  // before associations go). False when it could not.
  bool CallModifyTastenLed();
  // The field of that cell tag as stored, -1 for a tag the class does not have.
  int GetWert(int tag) const;

 protected:
  // How a column's value is edited in the grid.
  enum class Eingabe {
    Keine,      // not shown
    Index,      // combo of texts: the value is the entry's position
    Wert,       // combo of values: the value is the entry's value
    Spin,       // spin edit, taken when the cell is left
    StatusLed,  // the status-LED row
  };
  // What a stored change posts besides the record write.
  enum class Folge {
    AndereAnsichten,  // the other windows refresh
    Neuaufbau,        // rows appear or vanish: every window refreshes
  };
  struct Spalte {
    int tag;  // cell tag, also the global-parameter id; -1 for a field without a row
    int TDatenStruktur::*spalte;
    Eingabe eingabe;
    Folge folge;
    bool global;  // written into other keys as a global parameter
    bool byteWert;
  };

  // The class's columns, in the order their global parameters are entered and written.
  virtual std::span<const Spalte> Spalten() const = 0;
  // The class's own fields by cell tag (the status-LED mode is the base's).
  virtual int FeldWert(int tag) const = 0;
  virtual void SetzeFeldWert(int tag, int wert) = 0;
  // The rows before the status-LED row.
  virtual void AddRows(TDrawGridSE* grid) = 0;
  // The entries of the status-LED row, in order.
  virtual std::list<TComboWert> StatusLedWerte();
  // The class posts the other views' refresh before the form sync after an accepted LED change.
  virtual bool AndereAnsichtenVorAbgleich() const { return false; }

  // Enters the global parameters of the table, in its order.
  void SetGlobalParameter();
  // The status-LED change of the grid: kept and written when the device
  // instance follows it; else the previous mode comes back and the grid shows it.
  void StatusLedAendern(TEnumFktStatusLed neu, int col, int row);
  // Writes the record back and posts what a stored change of the column asks for.
  void Gespeichert(const Spalte& spalte, int col, int row);
  const Spalte* FindeSpalte(int tag) const;
  // Status-LED entries with these values.
  static std::list<TComboWert> LedWerte(std::initializer_list<int> werte);

  // Row helpers: combos of texts by position, combos of values, spin edits.
  void AddIndexRow(TDrawGridSE* grid, int captionId, int tag, std::initializer_list<int> textIds, int index);
  void AddValueRow(TDrawGridSE* grid, int captionId, int tag, std::initializer_list<std::pair<int, int>> entries,
                   int value);
  void AddSpinRow(TDrawGridSE* grid, int captionId, int tag, int max, int min, int increment, int value);

  int TastenSeite = -1;
  int QuickHelpIndexOffset = 0;
  int QuickHelpIndexStatusLed = kQuickHelpIndexStatusLed;
  TEnumFktStatusLed FktStatusLed = T_DB_EnumQorFunktionBasis::slImmerAus;

 private:
  void leseSpalten(const TDatenStruktur& datensatz, bool mitStatusLed);
};
