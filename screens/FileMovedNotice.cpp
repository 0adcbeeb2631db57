/*
 * Words the telling of files of a connection that were renamed, moved, replaced or deleted since
 * they were opened, from the list SQLiteDatabase::MovedFiles gives. Each public routine first
 * narrows that list with Of by the Files choice, then builds sentences from the private helpers:
 * Moved names the files, PutBack says how to restore them, WaitingAdvice and SeeAgain add what a
 * commit or reopening does, and Joined glues the pieces. Tell shows the result in a modal dialog
 * and repeats it on a status line; TellKept does the same for the entries of KeptFiles.
 */
#include "screens/FileMovedNotice.h"

#include "controls/StatusLine.h"
#include "framework/Dialogs.h"
#include "framework/SQLiteDatabase.h"

#include <vector>

namespace FileMovedNotice {

namespace {

// With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole string is the name;
// "a/b/c.db" gives "c.db".
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

using MovedFile = SQLiteDatabase::MovedFile;

// Shown keeps only schema "main", Written adds files marked writing, Any keeps all; with main and
// an attached o that is writing, Shown gives main while Written and Any give both.
std::vector<MovedFile> Of(const SQLiteDatabase& db, Files files) {
  std::vector<MovedFile> moved;
  for (MovedFile& file : db.MovedFiles())
    if (files == Files::Any || file.schema == "main" || (files == Files::Written && file.writing))
      moved.push_back(std::move(file));
  return moved;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// "\"del.db\"", "\"notes.db\" (attached as o)".
std::string Named(const MovedFile& file) { return SQLiteDatabase::FileNamed(file.schema, file.path); }

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<MovedFile>& files) {
  std::string text;
  for (size_t i = 0; i < files.size(); ++i)
    text += (i == 0 ? "" : i + 1 == files.size() ? " and " : ", ") + Named(files[i]);
  return text;
}

std::string Moved(const std::vector<MovedFile>& files) {
  // No moved files give "", which Joined then leaves out.
  if (files.empty()) return "";
  // The verb and pronoun follow the count: one file "was ... it was", several "were ... they
  // were".
  return Listed(files) + (files.size() == 1 ? " was renamed, moved, replaced or deleted since it was opened."
                                            : " were renamed, moved, replaced or deleted since they were opened.");
}

// Where each file is now, where it belongs, and what putting it back there does (`then`, for one
// file and for several); "" unless every one still has a name, since a commit needs all of them
// back. A file that now lies at a path is moved aside first, never replaced.
std::string PutBack(const std::vector<MovedFile>& files, const std::string& thenOne, const std::string& thenAll) {
  // A single file without a name cancels the whole offer, since a commit needs every file back.
  for (const MovedFile& file : files)
    if (!file.named) return "";
  auto where = [](const MovedFile& file) {
    // A file whose current path is not known has an empty now and is described without one.
    return Named(file) + (file.now.empty() ? " still has another name" : " is now " + Quoted(file.now));
  };
  // One file gets a single sentence ending in thenOne; several get one clause each, separated by
  // "; ", ending in thenAll.
  if (files.size() == 1) {
    const MovedFile& file = files.front();
    return where(file) + ": once " +
           (file.pathTaken ? "the file now at " + Quoted(file.path) + " is moved aside and this one is back there"
                           : "it is back at " + Quoted(file.path)) +
           ", " + thenOne;
  }
  std::string text;
  for (const MovedFile& file : files)
    text += (text.empty() ? "" : "; ") + where(file) + " and belongs at " + Quoted(file.path) +
            (file.pathTaken ? " (move aside the file now there first)" : "");
  return text + ": once all are back, " + thenAll;
}

std::string WaitingAdvice(const std::vector<MovedFile>& files) {
  if (files.empty()) return "";
  const std::string putBack =
      PutBack(files, "Commit writes the changes to it.", "Commit writes the changes to them.");
  // With PutBack empty, Rollback is the only way left to offer.
  if (putBack.empty()) return "The changes waiting to be committed cannot reach the file; Rollback discards them.";
  return "The changes waiting to be committed cannot reach the file where it is now. " + putBack +
         " Rollback discards them.";
}

// How to see the files again: put back where each still has a name (said already where changes
// wait), otherwise opened afresh from the name.
std::string SeeAgain(const std::vector<MovedFile>& files, bool waiting) {
  const std::string putBack = PutBack(files, "the window reads it again.", "the window reads them again.");
  // While changes wait, WaitingAdvice already carried the put-back wording, so it is not said
  // twice.
  if (!putBack.empty()) return waiting ? "" : putBack;
  return std::string("To see what the file holds now, close this window and open the file again") +
         (waiting ? " (closing asks before it discards the changes)." : ".");
}

// The space is left out when either side is empty: Joined("a", "") is "a".
std::string Joined(const std::string& a, const std::string& b) { return a.empty() || b.empty() ? a + b : a + " " + b; }

}  // namespace

std::string Moved(const SQLiteDatabase& db, Files files) { return Moved(Of(db, files)); }

std::string WaitingAdvice(const SQLiteDatabase& db, Files files) { return WaitingAdvice(Of(db, files)); }

// Every file of the connection counts, since a typed statement may read from any of them.
std::string ReadNote(const SQLiteDatabase& db) {
  const std::vector<MovedFile> files = Of(db, Files::Any);
  if (files.empty()) return "";
  return std::string(files.size() == 1 ? "from the file the window opened: " : "from the files the window opened: ") +
         Moved(files);
}

std::string RolledBackNote(const SQLiteDatabase& db) {
  // Only the window's own file counts after a rollback.
  const std::vector<MovedFile> moved = Of(db, Files::Shown);
  if (moved.empty()) return "";
  return Joined(Moved(moved), SeeAgain(moved, false));
}

bool Tell(const std::shared_ptr<SQLiteDatabase>& db, Files files, const std::string& notDone, StatusLine* line,
          Window* over) {
  // Without a connection there is nothing to tell and nothing is shown.
  if (!db) return false;
  const std::vector<MovedFile> moved = Of(*db, files);
  if (moved.empty()) return false;
  MessageDialog told;
  told.Message = Moved(moved);
  told.Explanation = notDone + ".";
  // What waits is told over every file that holds it, whichever file the step was about.
  const bool waiting = db->InTransaction();
  // Files marked writing get the advice; when none is marked, the moved files of the step are used
  // instead.
  if (waiting) {
    const std::vector<MovedFile> written = Of(*db, Files::Written);
    told.Explanation = Joined(told.Explanation, WaitingAdvice(written.empty() ? moved : written));
  }
  // SeeAgain comes last and is empty when changes wait and PutBack could be offered.
  told.Explanation = Joined(told.Explanation, SeeAgain(moved, waiting));
  // Modal over the given window, otherwise over the application.
  if (over)
    told.ShowModalWithin(*over);
  else
    told.ShowModal();
  // "Nothing was committed: \"del.db\" was renamed, ..."; true tells the caller the step was
  // reported.
  if (line) line->Text(notDone + ": " + told.Message);
  return true;
}

std::string Kept(const std::string& database, const std::string& kept) {
  return "The write-ahead log of \"" + NameOf(database) + "\" was kept as \"" + NameOf(kept) + "\" beside it.";
}

std::string NotMoved(const std::string& database, const std::string& stays, const std::string& reason) {
  // Only a name ending in "-shm" counts as the index; the size check keeps compare in range for
  // names under four characters.
  const bool index = stays.size() >= 4 && stays.compare(stays.size() - 4, 4, "-shm") == 0;
  return std::string(index ? "The shared-memory index" : "The write-ahead log") + " of \"" + NameOf(database) +
         "\" could not be moved out of the way (" + reason + "): it is still beside it as \"" + NameOf(stays) + "\".";
}

void TellKept(const SQLiteDatabase& db) {
  std::vector<SQLiteDatabase::KeptFile> kept, stays;
  // An empty reason means the log was kept aside; any reason means the file could not be moved.
  for (const SQLiteDatabase::KeptFile& file : db.KeptFiles()) (file.reason.empty() ? kept : stays).push_back(file);
  // Nothing kept and nothing left beside a name: no dialog at all.
  if (kept.empty() && stays.empty()) return;
  MessageDialog told;
  // Kept logs come first, then files that stayed, each sentence joined to the last by one space.
  for (const SQLiteDatabase::KeptFile& log : kept)
    told.Message += (told.Message.empty() ? "" : " ") + Kept(log.database, log.kept);
  for (const SQLiteDatabase::KeptFile& file : stays)
    told.Message += (told.Message.empty() ? "" : " ") + NotMoved(file.database, file.kept, file.reason);
  // A file may be at the name now, or none yet: the words hold for both.
  if (!kept.empty())
    told.Explanation =
        kept.size() == 1
            ? "It holds changes committed in this window to the file opened as \"" + NameOf(kept[0].database) +
                  "\", which no longer has that name. Under its own name it would be read as part of any file that "
                  "has that name, now or later."
            : "They hold changes committed in this window to files that no longer have those names. Under their "
              "own names they would be read as part of any files that have those names, now or later.";
  // The warning about files left beside a name follows any kept-log explanation, or stands alone.
  if (!stays.empty())
    told.Explanation = Joined(told.Explanation,
                              "What is still beside a name belongs to the file this window had open, not to any file "
                              "that has the name now or gets it later, which would read it as its own: move it "
                              "elsewhere before a file of that name is opened.");
  // No window is given, so the dialog is the application's.
  told.ShowModal();
}

}  // namespace FileMovedNotice
