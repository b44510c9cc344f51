/*
 * Lets the user edit a caller's text buffer in place. setupUi() decodes the buffer into the line
 * edit, and accepting the dialog runs getTextEntryValue(), which encodes the entry back into the
 * same memory.
 */
#include "mgui2/text_entry_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextCodec>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "render/layout_manager.h"
#include "render/mgral_toolkit.h"

textEntryDialog::textEntryDialog(const char* prompt_, char* buffer_, std::size_t size_, QWidget* parent)
    : QDialog(parent), prompt(prompt_), buffer(buffer_), size(size_) {
  setupUi();
}

void textEntryDialog::setupUi() {
  setWindowModality(Qt::WindowModal);
  setWindowTitle(QString::fromLatin1(prompt ? prompt : ""));
  // 210 wide, or wider where the title would be cut.
  resize(std::max(210, fontMetrics().horizontalAdvance(windowTitle()) + kTitleMargin), 120);

  label = new QLabel(QStringLiteral("Entry text:"), this);
  edit = new QLineEdit(this);
  edit->setObjectName(QStringLiteral("lineEdit"));
  // A null or zero-sized buffer leaves the line empty, and getTextEntryValue() then writes
  // nothing.
  if (buffer && size > 0) edit->setText(QString::fromStdWString(mgral_decode_text(buffer)));
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(edit);

  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("buttonBox"));
  auto* column = new QVBoxLayout(this);
  column->addLayout(row);
  column->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Rejecting does not emit accepted(), so the buffer is written only on OK.
  connect(this, &QDialog::accepted, this, &textEntryDialog::getTextEntryValue);
}

void textEntryDialog::getTextEntryValue() {
  if (!buffer || size == 0) return;
  // Chart texts are stored in GBK, whatever the locale.
  static QTextCodec* codec = QTextCodec::codecForName("GBK");
  const QByteArray bytes = codec ? codec->fromUnicode(edit->text()) : edit->text().toLatin1();
  // One byte is kept for the NUL. With size 32 the limit is 31 bytes, so 16 two-byte characters
  // are cut to 15, or 30 bytes, and not through the middle of the last.
  const std::size_t n = layoutManager::gbk_cut_length(bytes.constData(), size - 1);
  std::memcpy(buffer, bytes.constData(), n);
  buffer[n] = '\0';
}
