/*
 * Exercises the dialog layer through DialogResponder, which records every dialog request shown
 * while it lives (kind, message, parent, icon, captions and file-chooser fields) and answers it
 * from a queue of pressed buttons or chosen files. Queued answers are used first in, first out. An
 * empty queue yields the action button for a message dialog and null for a file chooser.
 * Responders nest and the newest one answers. With none installed, a message dialog answers its
 * cancel button and a chooser answers null, so nothing waits for a user.
 */
#include "framework/DialogResponder.h"
#include "framework/Dialogs.h"
#include "framework/FolderItem.h"
#include "framework/Window.h"

#include <gtest/gtest.h>

using Kind = DialogRequest::Kind;

TEST(Dialogs, MessageBoxIsRecordedAsAnApplicationModalBox) {
  DialogResponder responder;
  // A bare message is recorded as the MessageBox kind, with no parent window and no icon.
  MsgBox("The database has errors: \nrow 1");
  ASSERT_EQ(responder.Shown().size(), 1u);
  const auto& shown = responder.Shown()[0];
  EXPECT_EQ(shown.kind, Kind::MessageBox);
  EXPECT_EQ(shown.message, "The database has errors: \nrow 1");
  EXPECT_EQ(shown.parent, nullptr);
  EXPECT_EQ(shown.icon, DialogRequest::Icon::None);
}

TEST(Dialogs, GoodNewsCarriesTheInformationIconAndAQuestionWarnsUnlessToldOtherwise) {
  DialogResponder responder;
  MsgBox("The tables have been analyzed.", DialogRequest::Icon::Information);
  // The Icon of this dialog is never set, so it is recorded with the Warning icon; report sets
  // Information itself.
  MessageDialog ask;
  ask.Message = "Would you like to drop table 'x'?";
  ask.ShowModal();
  MessageDialog report;
  report.Icon = DialogRequest::Icon::Information;
  report.Message = "The database is OK.";
  report.ShowModal();
  ASSERT_EQ(responder.Shown().size(), 3u);
  EXPECT_EQ(responder.Shown()[0].icon, DialogRequest::Icon::Information);
  EXPECT_EQ(responder.Shown()[1].icon, DialogRequest::Icon::Warning);
  EXPECT_EQ(responder.Shown()[2].icon, DialogRequest::Icon::Information);
}

TEST(Dialogs, MessageDialogAnswersTheButtonPressed) {
  DialogResponder responder;
  // Gives ShowModalWithin a parent to record, so the sheet can be told apart from the free
  // dialogs.
  Window window(300, 200, "db");
  MessageDialog d;
  d.Message = "Would you like to drop table 'x'?";
  d.Explanation = "Dropping a table cannot be undone.";
  d.ActionButton.Caption = "Drop table";
  // Only the cancel button is made visible; the alternate button stays hidden, so its caption is
  // recorded as empty below.
  d.CancelButton.Visible = true;

  // Both answers are queued before any dialog shows: cancel goes to the first dialog, alternate to
  // the second, and the third finds the queue empty.
  responder.PressCancel();
  responder.PressAlternate();
  EXPECT_EQ(d.ShowModalWithin(window), &d.CancelButton);
  EXPECT_EQ(d.ShowModal(), &d.AlternateActionButton);
  EXPECT_EQ(d.ShowModal(), &d.ActionButton);  // queue empty: the action button

  // Entry 0 is the ShowModalWithin call, so its parent is the window, while entry 1 came from
  // ShowModal and has none.
  const auto& sheet = responder.Shown()[0];
  EXPECT_EQ(sheet.kind, Kind::MessageDialog);
  EXPECT_EQ(sheet.parent, &window);
  EXPECT_EQ(sheet.explanation, "Dropping a table cannot be undone.");
  EXPECT_EQ(sheet.actionCaption, "Drop table");
  // The cancel caption was never set, so the default caption "Cancel" is recorded.
  EXPECT_EQ(sheet.cancelCaption, "Cancel");
  EXPECT_EQ(sheet.alternateCaption, "");  // hidden
  EXPECT_EQ(responder.Shown()[1].parent, nullptr);
}

TEST(Dialogs, FileChoosersAnswerTheChosenFileOrNil) {
  DialogResponder responder;
  auto chosen = FolderItem::Create("/tmp/Sales.sql");
  SaveAsDialog save;
  save.SuggestedFileName = "Sales.sql";
  // Each ChooseFile answers exactly one chooser, so the second ShowModal finds nothing queued.
  responder.ChooseFile(chosen);
  EXPECT_EQ(save.ShowModal(), chosen);
  EXPECT_EQ(save.ShowModal(), nullptr);  // nothing queued: cancelled

  OpenDialog open;
  open.Title = "Select a SQLite database file";
  open.Filter = "SQL";
  responder.ChooseFile(chosen);
  EXPECT_EQ(open.ShowModal(), chosen);
  // The queued cancel is used by GetSaveFolderItem, and GetOpenFolderItem then finds the queue
  // empty; both answer null.
  responder.CancelChooser();
  EXPECT_EQ(GetSaveFolderItem("", "data.txt"), nullptr);
  EXPECT_EQ(GetOpenFolderItem("SQL"), nullptr);

  const auto& shown = responder.Shown();
  // Five requests: two save dialogs, the open dialog, then the two free functions. The second
  // argument of GetSaveFolderItem becomes entry 3's suggested name.
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].kind, Kind::SaveFile);
  EXPECT_EQ(shown[0].suggestedName, "Sales.sql");
  EXPECT_EQ(shown[2].kind, Kind::OpenFile);
  EXPECT_EQ(shown[2].title, "Select a SQLite database file");
  EXPECT_EQ(shown[2].filter, "SQL");
  EXPECT_EQ(shown[3].suggestedName, "data.txt");
}

TEST(Dialogs, RespondersNestAndTheNewestAnswers) {
  DialogResponder outer;
  {
    DialogResponder inner;
    // This responder answers through its Respond callback rather than a queue, here with Cancel
    // and no file.
    inner.Respond = [](const DialogRequest&) { return DialogAnswer{DialogAnswer::Button::Cancel, nullptr}; };
    MessageDialog d;
    EXPECT_EQ(d.ShowModal(), &d.CancelButton);
    EXPECT_EQ(inner.Messages().size(), 1u);
  }
  // Once inner is destroyed, outer answers again, and it never saw the inner dialog, so its
  // Messages holds only "after".
  MsgBox("after");
  EXPECT_EQ(outer.Messages(), std::vector<std::string>{"after"});
}

// Runs without any responder: ShowModal answers the cancel button and the open chooser answers
// null instead of blocking.
TEST(Dialogs, WithoutAResponderNothingBlocksOffscreen) {
  MessageDialog d;
  d.Message = "nobody answers";
  EXPECT_EQ(d.ShowModal(), &d.CancelButton);
  EXPECT_EQ(GetOpenFolderItem(""), nullptr);
}
