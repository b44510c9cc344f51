#pragma once
// The prompt of the drawing tools that need a text (an annotation, an
// isoline label, a wind speed): a line edit preset with the caller's buffer,
// OK and Cancel, titled with the prompt and wide enough to show it. It is
// modal to its parent window (the main window) while it is open; the tool
// box and the layer manager window stay usable, and the drawing state finds
// out afterwards whether its gesture is still the running one. On OK the
// entry is written into the buffer in the system's GBK encoding, cut to the
// buffer on a character boundary; Cancel leaves the buffer as it was. GUI
// thread only.
#include <QDialog>
#include <cstddef>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

class textEntryDialog : public QDialog {
  Q_OBJECT

 public:
  // buffer holds a NUL-terminated text of at most size - 1 bytes and must
  // outlive the dialog; prompt is the window title.
  textEntryDialog(const char* prompt, char* buffer, std::size_t size, QWidget* parent);

  QLineEdit* lineEdit() const { return edit; }

  // Pixels beside the title for the window manager's buttons and frame.
  static constexpr int kTitleMargin = 120;

 public slots:
  // Copies the entry into the buffer.
  void getTextEntryValue();

 private:
  void setupUi();

  const char* prompt;
  char* buffer;
  std::size_t size;
  QLabel* label = nullptr;
  QLineEdit* edit = nullptr;
  QDialogButtonBox* buttons = nullptr;
};
