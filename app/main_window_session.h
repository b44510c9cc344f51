#pragma once
// The question the main window asks after a crash, before restoring the
// last session (MainWindow::ask_restore_last_session): a function the tests
// can put their own answer in place of.
class QWidget;

// True for Yes.
using restore_question = bool (*)(QWidget* parent);

// "The app did not quit normally, do you like to restore last session?"
// under the title "Restore last session", buttons Yes and No, Yes the
// default, with the window as parent.
bool restore_question_box(QWidget* parent);
