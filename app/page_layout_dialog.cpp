#include "app/page_layout_dialog.h"

#include <algorithm>

#include <QMessageBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/gl_widget.h"
#include "app/layout_preview_widget.h"
#include "app/main_window.h"
#include "app/system_text.h"
#include "render/layout_manager.h"

namespace {

// The main view's context made current for as long as the scope lasts.
class view_context {
 public:
  explicit view_context(GLWidget* v) : view(v) {
    if (view) view->makeCurrent();
  }
  ~view_context() {
    if (view) view->doneCurrent();
  }
  view_context(const view_context&) = delete;
  view_context& operator=(const view_context&) = delete;

 private:
  GLWidget* view;
};

QString shown_text(char* (layoutManager::*get)(char*) const, const layoutManager& l) {
  char text[layoutManager::kTextSize];
  return decode_system_text(QByteArray((l.*get)(text)));
}

// The boxes hold 0 to 2000, or to the window's width or height where the
// window is larger (a wide screen's page lies beyond 2000 pixels, and OK
// without an edit must not pull it in); a value outside shows as the
// nearest.
constexpr int kBoxMaximum = 2000;

void set_range(QSpinBox* x, QSpinBox* y, QSpinBox* w, QSpinBox* h, const layoutManager::rect& window) {
  for (QSpinBox* b : {x, w}) b->setMaximum(std::max(kBoxMaximum, window.w));
  for (QSpinBox* b : {y, h}) b->setMaximum(std::max(kBoxMaximum, window.h));
}

void set_rect(QSpinBox* x, QSpinBox* y, QSpinBox* w, QSpinBox* h, const layoutManager::rect& r) {
  y->setValue(r.y);
  x->setValue(r.x);
  h->setValue(r.h);
  w->setValue(r.w);
}

}  // namespace

layoutDialog::layoutDialog(layoutManager* layout, QWidget* parent)
    : QDialog(parent), parentWindow(parent), edited(layout) {
  if (auto* main = qobject_cast<MainWindow*>(parent)) view = main->view();
  {
    const view_context gl(view);
    working = std::make_unique<layoutManager>();
    *working = *edited;
  }
  setupUi(this);
  tabWidget_layoutSetup->setTabText(0, tr("Title"));
  tabWidget_layoutSetup->setTabText(1, tr("Canvas"));
  tabWidget_layoutSetup->setTabText(2, tr("Legend"));
  tabWidget_layoutSetup->setCurrentIndex(0);
  const layoutManager::rect window = working->GetWindowRect();
  set_range(spinBox_titleLeftMargin, spinBox_titleTopMargin, spinBox_titleWidth, spinBox_titleHeight, window);
  set_range(spinBox_canvasLeftMargin, spinBox_canvasTopMargin, spinBox_canvasWidth, spinBox_canvasHeight,
            window);
  set_range(spinBox_legendLeftMargin, spinBox_legendTopMargin, spinBox_legendWidth, spinBox_legendHeight,
            window);
  dataExchange(true);

  previewWidget = new layoutPreviewWidget(working.get(), this);
  previewWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* box = new QVBoxLayout(groupBox_preview);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(previewWidget);

  for (QSpinBox* s :
       {spinBox_titleLeftMargin, spinBox_titleTopMargin, spinBox_titleWidth, spinBox_titleHeight,
        spinBox_canvasLeftMargin, spinBox_canvasTopMargin, spinBox_canvasWidth, spinBox_canvasHeight,
        spinBox_legendLeftMargin, spinBox_legendTopMargin, spinBox_legendWidth, spinBox_legendHeight})
    connect(s, &QSpinBox::valueChanged, this, &layoutDialog::previewLayout);
}

layoutDialog::~layoutDialog() {
  const view_context gl(view);
  working.reset();
}

void layoutDialog::dataExchange(bool to_controls) {
  layoutManager& l = *working;
  if (to_controls) {
    set_rect(spinBox_titleLeftMargin, spinBox_titleTopMargin, spinBox_titleWidth, spinBox_titleHeight,
             l.GetTitleRect());
    lineEdit_primaryTitle->setText(shown_text(&layoutManager::GetPrimaryTitle, l));
    lineEdit_secondaryTitle->setText(shown_text(&layoutManager::GetSecondaryTitle, l));
    lineEdit_primaryTitle->setEnabled(!l.UseGraphLayerTitle);
    lineEdit_secondaryTitle->setEnabled(!l.UseGraphLayerTitle);
    checkBox_useLayerTitle->setChecked(l.UseGraphLayerTitle);
    set_rect(spinBox_canvasLeftMargin, spinBox_canvasTopMargin, spinBox_canvasWidth, spinBox_canvasHeight,
             l.GetCanvasRect());
    lineEdit_abscissaContent->setText(shown_text(&layoutManager::GetAbscissaText, l));
    lineEdit_ordinateContent->setText(shown_text(&layoutManager::GetOrdinateText, l));
    lineEdit_abscissaContent->setEnabled(!l.UseMapGrid);
    lineEdit_ordinateContent->setEnabled(!l.UseMapGrid);
    checkBox_useGridLineValues->setChecked(l.UseMapGrid);
    set_rect(spinBox_legendLeftMargin, spinBox_legendTopMargin, spinBox_legendWidth, spinBox_legendHeight,
             l.GetLegendRect());
    comboBox_legendStyle->setCurrentIndex(l.LegendStyle);
    lineEdit_legendUnit->setText(shown_text(&layoutManager::GetLegendUnit, l));
    return;
  }
  // The layout cuts each text to 127 bytes, never inside a character.
  auto bytes = [](const QLineEdit* e) { return encode_system_text(e->text()); };
  const view_context gl(view);
  l.SetTitleRect(spinBox_titleLeftMargin->value(), spinBox_titleTopMargin->value(),
                 spinBox_titleWidth->value(), spinBox_titleHeight->value());
  l.SetPrimaryTitle(bytes(lineEdit_primaryTitle).constData());
  l.SetSecondaryTitle(bytes(lineEdit_secondaryTitle).constData());
  l.UseGraphLayerTitle = checkBox_useLayerTitle->isChecked();
  l.SetCanvasRect(spinBox_canvasLeftMargin->value(), spinBox_canvasTopMargin->value(),
                  spinBox_canvasWidth->value(), spinBox_canvasHeight->value());
  l.SetAbscissaText(bytes(lineEdit_abscissaContent).constData());
  l.SetOrdinateText(bytes(lineEdit_ordinateContent).constData());
  l.UseMapGrid = checkBox_useGridLineValues->isChecked();
  l.SetLegendRect(spinBox_legendLeftMargin->value(), spinBox_legendTopMargin->value(),
                  spinBox_legendWidth->value(), spinBox_legendHeight->value());
  l.LegendStyle = comboBox_legendStyle->currentIndex();
  l.SetLegendUnit(bytes(lineEdit_legendUnit).constData());
}

void layoutDialog::previewLayout(int) {
  dataExchange(false);
  if (previewWidget) previewWidget->update();
}

void layoutDialog::accept() {
  const struct {
    const char* name;
    QSpinBox* w;
    QSpinBox* h;
  } parts[] = {{QT_TR_NOOP("title"), spinBox_titleWidth, spinBox_titleHeight},
               {QT_TR_NOOP("canvas"), spinBox_canvasWidth, spinBox_canvasHeight},
               {QT_TR_NOOP("legend"), spinBox_legendWidth, spinBox_legendHeight}};
  // A rectangle of no size cannot be drawn nor hold what goes in it.
  for (const auto& p : parts) {
    if (p.w->value() == 0 || p.h->value() == 0) {
      QMessageBox::warning(this, windowTitle(),
                           tr("The %1 rectangle has no size: give it a width and a height.").arg(tr(p.name)));
      return;
    }
  }
  dataExchange(false);
  {
    const view_context gl(view);
    // The window may have been resized while the dialog was open: the view
    // has given the layout its new size since, which the copy does not know.
    const layoutManager::rect window = edited->GetWindowRect();
    *edited = *working;
    if (!(window == working->GetWindowRect())) edited->SetWindowRect(window.x, window.y, window.w, window.h);
  }
  QDialog::accept();
}

void layoutDialog::on_tabWidget_layoutSetup_currentChanged(int index) {
  if (!previewWidget) return;
  previewWidget->highlightedPart = index;
  previewWidget->update();
}

void layoutDialog::on_checkBox_useLayerTitle_stateChanged(int state) {
  lineEdit_primaryTitle->setEnabled(state != Qt::Checked);
  lineEdit_secondaryTitle->setEnabled(state != Qt::Checked);
}

void layoutDialog::on_checkBox_useGridLineValues_stateChanged(int state) {
  lineEdit_abscissaContent->setEnabled(state != Qt::Checked);
  lineEdit_ordinateContent->setEnabled(state != Qt::Checked);
}
