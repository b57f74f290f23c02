#pragma once
// Save and recovery of the edits of one program folder: the marks of the
// edits that have not ended (the settings' "Options", "NotClosed": the stems
// of the devices, comma-separated, at most 16, oldest first), the devices'
// auto-save copies ("<data folder>AutoSave/<stem>.qvs") and the locks of the
// programs that edit them, beside the copies. Every program of the folder
// keeps them through this unit alone. Each change of the list, and each look
// at the locks that decides one, happens under the settings file's lock
// between programs (platform::ProfileLock): two programs that change the
// list at once both find their change in it.
//
// For one device (its stem: device id and project):
// - Each program that edits the device holds an edit lock of its own
//   ("<stem>.lock.<process id>") from the open of its edit to its end.
// - One of them, the copy's writer, holds the mark's lock ("<stem>.lock"): it
//   alone writes the copy. The first edit of the device becomes the writer at
//   its open; another program's edit of it writes no copy while the writer
//   edits, and becomes the writer once the writer's edit has ended: the
//   program looks for that end (writerGone) and then saves its copy at once.
// - The writer's lock file stays behind when its edit ends without ETS2
//   holding its data: the program was killed, ETS2 refused the data, or the
//   edit ended while its open still offered the copy. That copy holds work
//   that only the copy has. Until an open offers it, no program writes over
//   it and no end takes its mark off, whoever edits the device; the next open
//   of an edit of the device offers it, in whichever program, and that
//   program is the copy's writer from then on. The lock file, not the list,
//   tells of it: the list holds 16 marks, and opens of other devices drop the
//   oldest, but no such copy goes unoffered for that.
// - Otherwise an open asks nothing while another program edits the device
//   (its mark stands for that live edit); a mark without a copy asks nothing
//   and has ETS2's objects checked.
// - The end of an edit that ETS2 took takes the mark off, unless another
//   program edits the device still, or a copy waits for its offer.
// - An offer (the question and the restore) is answered only by the user:
//   an end of its edit that comes first leaves the mark and the copy as they
//   were, so the next open offers the copy again.
// A program killed while another program is the device's writer loses its
// work since its open: a device has one copy, its writer's.
//
// Runs on one thread of the program (the GUI thread).
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AnsiString.h"
#include "HolderLock.h"
#include "ProjectFiles.h"

namespace qoredit {

class IMainWindow;

class Recovery {
 public:
  static constexpr std::size_t kMaxMarks = 16;

  // What the open of an edit found.
  enum class Found {
    Nothing,  // no mark of the device (listed now), or another program's live edit
    Mark,     // the device's mark without a copy: ETS2's objects want checking
    Copy,     // the device's mark with its copy (anything at its name): the copy is offered (offering() until
              // answered)
  };

  // The settings file and the data folder are main's (iniFileName(), dataFolder()).
  explicit Recovery(IMainWindow& main);
  // The program ends: its edits that have not ended keep their marks, and
  // the copies they wrote are offered at the next open.
  ~Recovery();
  Recovery(const Recovery&) = delete;
  Recovery& operator=(const Recovery&) = delete;

  // An edit of the device opens: the device is listed (the oldest other mark
  // dropped beyond 16), and a mark that was there already, or the lock file of
  // a writer that went without ending, is told, with or without a copy. A mark and a copy of the device id alone (as
  // before the project was part of the names) become the device's while nothing shows another project.
  Found opened(int deviceId, const EtsProject& project);
  // Whether the copy that the open found is still offered: false once the
  // user has answered, or once the edit has ended.
  bool offering(int deviceId, const EtsProject& project) const;
  // The user answered the offer (restored the copy or declined it): the copy
  // is this edit's to write from now on.
  void offerAnswered(int deviceId, const EtsProject& project);
  // Whether this program may write the device's copy now. An edit (editing)
  // becomes the copy's writer when no other program is, and lists the mark.
  // cannotWrite (when given) takes the system's error number when the copies'
  // folder or the writer's lock file cannot be made (then false), else 0.
  bool mayWriteCopy(int deviceId, const EtsProject& project, bool editing, int* cannotWrite = nullptr);
  // This program's edit of the device goes on while no program is the copy's
  // writer: the writer's edit has ended, no copy waits for its offer, and
  // this edit's own offer has been answered. Its next save makes it the writer.
  bool writerGone(int deviceId, const EtsProject& project) const;
  // The edit's copy could not be written: whether to tell the user now. The
  // first failure of an edit is told, and the first after a write that succeeded.
  bool copyNotWritten(int deviceId, const EtsProject& project);
  void copyWritten(int deviceId, const EtsProject& project);
  // The edit has ended; saved: ETS2 holds its data.
  void ended(int deviceId, const EtsProject& project, bool saved);
  // ETS2 deleted the device: its mark, its copy and its locks go, unless
  // another program edits it.
  void deleted(int deviceId, const EtsProject& project);

  // The marks as the settings hold them now.
  std::vector<AnsiString> marks() const;
  // The copies' folder, as it is found whatever its case.
  std::string copiesFolder() const;
  // The copy of the device id alone becomes the device's copy ("<stem>.qvs",
  // unless that is there already) while no copy in the folder shows another
  // project; false when one does.
  static bool adoptPlainCopy(const std::string& copiesFolder, int deviceId, const EtsProject& project);

  // Called each time this program's edit lock of a device comes to stand, as soon as other programs can see it:
  // a test holds the program there while other programs act.
  void setEditLockTaken(std::function<void()> taken) { editLockTaken_ = std::move(taken); }

 private:
  // This program's part in the edit of one device.
  struct Edit {
    std::unique_ptr<platform::HolderLock> editor;
    std::unique_ptr<platform::HolderLock> writer;
    // The open offers the copy; the user has not answered yet.
    bool offered = false;
    // This edit was the writer and left its lock file at an end that ETS2
    // did not take; the edit may go on, and its copy is its own again.
    bool left = false;
    // The user knows that the copy cannot be written; no write has succeeded since.
    bool failureTold = false;
  };
  enum class Writer { None, Live, Dead };

  // Makes the copies' folder when it is missing: 0, or the system's error number.
  int makeCopiesFolder() const;
  // The lock files and the settings file, as the file system names them.
  std::string writerLockFile(const AnsiString& stem) const;
  std::string editorLockFile(const AnsiString& stem) const;
  std::string settingsFile() const;
  // The copy's writer other than this program: none, a live one, or one that went without ending.
  Writer writerOf(const AnsiString& stem) const;
  // Another program edits the device now. Edit locks of programs that are
  // gone are removed on the way.
  bool editedElsewhere(const AnsiString& stem) const;
  void takeEditorLock(Edit& edit, const AnsiString& stem);
  // The edit becomes the copy's writer and the mark is listed; false when
  // another program is the writer, or with the error number in cannotWrite
  // when the copies' folder or the lock file cannot be made.
  bool becomeWriter(Edit& edit, const AnsiString& stem, int* cannotWrite = nullptr);
  // The list as it stands, and written back when it changed. Under the settings' lock only.
  std::vector<AnsiString> readMarks() const;
  void writeMarks(const std::vector<AnsiString>& marks, const std::vector<AnsiString>& before) const;
  // The mark of the device id alone becomes the stem's (or goes when that is
  // listed too) while it can belong to this project only.
  void adoptPlainMark(std::vector<AnsiString>& marks, int deviceId, const EtsProject& project, bool opening) const;
  // Lists the stem (last) unless it is listed; beyond 16 the oldest other mark goes.
  static void list(std::vector<AnsiString>& marks, const AnsiString& stem);

  IMainWindow& main_;
  std::map<AnsiString, Edit> edits_;
  std::function<void()> editLockTaken_;
};

}  // namespace qoredit
