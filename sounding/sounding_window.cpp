#include "sounding/sounding_window.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSizePolicy>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "render/image_file.h"
#include "render/mgraphic_tlogp.h"
#include "sounding/physics_analysis_widget.h"
#include "sounding/physics_estimation_table.h"
#include "sounding/soundings_display_widget.h"
#include "sounding/tlogp_diagram_widget.h"
#include "sounding/tlogp_options_widget.h"
#include "sounding/wind_display_widget.h"

// The tool-bar icons of this library, which a static library registers
// itself (outside any namespace: the macro declares a function).
static void init_sounding_resources() {
  Q_INIT_RESOURCE(sounding);
}

namespace {

const char* const kMaxOrdinates[] = {"500", "400", "300", "250", "200", "100", "50", "40"};

constexpr int kDisplayMinimumWidth = 320;

// The show-flag bits of the physics-analysis curves, and the family the
// physics tab shows when none is chosen: the potential temperatures.
constexpr int kCurveBits = 0x777f0;
constexpr int kDefaultCurves = 0x700;

// JPEG for the JPEG extensions; PNG for .png and for any other name.
const char* image_format(const QString& path) {
  const QString lower = path.toLower();
  return lower.endsWith(".jpg") || lower.endsWith(".jpeg") ? "JPG" : "PNG";
}

}  // namespace

SoundingWindow::SoundingWindow(mGraphicTlogp* d, QOpenGLWidget* share_widget, QWidget* parent)
    : QWidget(parent), tlogp(d), main_view(share_widget) {
  init_sounding_resources();
  // Bit 0 of the show flag follows the tab from the start, and the T-logP
  // tab is the first one shown (a restored diagram may have left it clear).
  if (tlogp && !(tlogp->show_flag & 1)) tlogp->setShowFlag(tlogp->show_flag | 1);
  createToolBars();
  statusbar = new QLabel(this);
  soundingsStatusbar = statusbar;
  setupUi(share_widget);
  updateStationIdList();
  updateMaxOrdinateList();
  createConnections();
  update();
  mGraphicLayerTlogp::set_diagram_observer(this);
}

SoundingWindow::~SoundingWindow() {
  if (mGraphicLayerTlogp::diagram_observer() == this) mGraphicLayerTlogp::set_diagram_observer(nullptr);
  if (soundingsStatusbar == statusbar) soundingsStatusbar = nullptr;
}

QRect SoundingWindow::opening_geometry(QSize wanted, QSize minimum, const QRect& available) {
  const QSize size = wanted.boundedTo(available.size()).expandedTo(minimum);
  QRect r(QPoint(0, 0), size);
  r.moveCenter(available.center());
  // A window larger than the area starts at its top left corner.
  if (size.width() > available.width()) r.moveLeft(available.left());
  if (size.height() > available.height()) r.moveTop(available.top());
  return r;
}

void SoundingWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (opened || !isWindow()) return;
  opened = true;
  QScreen* s = main_view && main_view->screen() ? main_view->screen() : screen();
  if (!s) return;
  // The frame of the window manager is not known before the window is
  // mapped: room is kept for a title bar and a border.
  constexpr int kFrame = 40;
  const QRect area = s->availableGeometry().adjusted(kFrame / 4, kFrame, -kFrame / 4, -kFrame / 4);
  setGeometry(opening_geometry(size(), minimumSizeHint().expandedTo(minimumSize()), area));
}

void SoundingWindow::createToolBars() {
  windAnalysisAct =
      new QAction(QIcon(":/soundings/images/stock-justify-left.png"), tr("Wind Analysis"), this);
  physicsEstimationAct =
      new QAction(QIcon(":/images/stock-function.png"), tr("Physics Element Estimation"), this);
  tlogpOptionsAct = new QAction(QIcon(":/images/stock-ms-toolbox.png"), tr("T-logP Display Options"), this);
  skewAbscissaAct =
      new QAction(QIcon(":/soundings/images/stock_chart-toggle-vgrid.png"), tr("Skew Abscissa"), this);
  foldOrdinateAct =
      new QAction(QIcon(":/soundings/images/stock_chart-toggle-axes.png"), tr("Fold Ordinate"), this);
  backgroundColorAct = new QAction(QIcon(":/soundings/images/computer.png"), tr("Background Color"), this);
  defaultViewAct = new QAction(QIcon(":/images/stock-home.png"), tr("Default View"), this);
  saveToFileAct = new QAction(QIcon(":/images/stock-save.png"), tr("Save to File"), this);
  exportAsImageAct = new QAction(QIcon(":/images/stock-export.png"), tr("Export as Image"), this);

  stationIdList = new QComboBox(this);
  stationIdList->setEditable(false);
  maxOrdinate = new QComboBox(this);
  maxOrdinate->setEditable(false);

  tlogpToolBar = new QToolBar;
  tlogpToolBar->addAction(windAnalysisAct);
  tlogpToolBar->addAction(physicsEstimationAct);
  tlogpToolBar->addAction(tlogpOptionsAct);
  tlogpToolBar->addAction(skewAbscissaAct);
  tlogpToolBar->addAction(foldOrdinateAct);
  tlogpToolBar->addAction(backgroundColorAct);
  tlogpToolBar->addAction(defaultViewAct);
  tlogpToolBar->addWidget(new QLabel(tr("Station Selection")));
  tlogpToolBar->addWidget(stationIdList);
  tlogpToolBar->addAction(saveToFileAct);
  tlogpToolBar->addAction(exportAsImageAct);
  tlogpToolBar->addWidget(new QLabel(tr("Max. Ordinate(hPa)")));
  tlogpToolBar->addWidget(maxOrdinate);
  // An icon the program's resources lack would leave a blank button: such
  // an action shows its text instead.
  for (QAction* a : tlogpToolBar->actions())
    if (a->icon().availableSizes().isEmpty())
      if (auto* button = qobject_cast<QToolButton*>(tlogpToolBar->widgetForAction(a)))
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void SoundingWindow::setupUi(QOpenGLWidget* share_widget) {
  auto* vbox = new QVBoxLayout;
  vbox->setContentsMargins(0, 0, 0, 0);
  vbox->addWidget(tlogpToolBar);

  display = new SoundingsDisplayWidget(tlogp, share_widget, this);
  options = new TlogpOptionsWidget(tlogp, display, this);
  wind = new WindDisplayWidget(tlogp, this);
  indexTable = new PhysicsEstimationTable(tlogp, this);
  // The display may shrink below its starting 540 x 400 to 320 x 400, so
  // that the window fits a screen of 800 x 600.
  const struct {
    QWidget* panel;
    int width;
  } panels[] = {{display, kDisplayMinimumWidth}, {options, 140}, {wind, 160}, {indexTable, 180}};
  // Only the display grows across: the panels beside it keep their width
  // when the window widens.
  for (const auto& p : panels) {
    p.panel->setSizePolicy(p.panel == display ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                           QSizePolicy::Expanding);
    p.panel->setMinimumSize(p.width, 400);
  }

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(options);
  splitter->addWidget(display);
  splitter->addWidget(wind);
  splitter->addWidget(indexTable);
  // The side panels start as wide as their texts need (at least 140 and
  // 180 pixels): the options' first page and the index table's names,
  // values and description words.
  splitter->setSizes(
      {std::max(140, options->readable_width()), 540, 160, std::max(180, indexTable->readable_width())});
  // Room the window gains or loses goes to the diagrams.
  for (int i = 0; i < splitter->count(); ++i)
    splitter->setStretchFactor(i, splitter->widget(i) == display ? 1 : 0);
  splitter->setChildrenCollapsible(false);

  auto* hbox = new QHBoxLayout;
  hbox->addWidget(splitter);
  vbox->addLayout(hbox, 1);
  statusbar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  vbox->addWidget(statusbar);
  setLayout(vbox);

  wind->hide();
  setWindowTitle("Soundings Analysis");
}

void SoundingWindow::updateStationIdList() {
  const QSignalBlocker blocked(stationIdList);
  stationIdList->clear();
  if (!tlogp) return;
  for (int id : tlogp->getStationIDs()) stationIdList->addItem(QString::number(id));
  // The station the diagram shows, which a restored session need not have
  // left on the first one; none when the record does not hold it, so that
  // picking any station shows it.
  stationIdList->setCurrentIndex(stationIdList->findText(QString::number(tlogp->current_station)));
}

void SoundingWindow::updateMaxOrdinateList() {
  const QSignalBlocker blocked(maxOrdinate);
  maxOrdinate->clear();
  for (const char* p : kMaxOrdinates) maxOrdinate->addItem(QString::fromLatin1(p));
  maxOrdinate->setCurrentIndex(4);
  select_max_ordinate();
}

void SoundingWindow::select_max_ordinate() {
  if (!tlogp) return;
  const QSignalBlocker blocked(maxOrdinate);
  int found = -1;
  for (int i = 0; i < maxOrdinate->count(); ++i)
    if (maxOrdinate->itemText(i).toFloat() == tlogp->p_min_lower) found = i;
  // With no item of that pressure none is selected, so that picking any
  // item takes effect.
  maxOrdinate->setCurrentIndex(found);
}

void SoundingWindow::createConnections() {
  connect(windAnalysisAct, &QAction::triggered, this, &SoundingWindow::showWindDisplayWidget);
  connect(physicsEstimationAct, &QAction::triggered, this, &SoundingWindow::showPhysicsEstimationTable);
  connect(tlogpOptionsAct, &QAction::triggered, this, &SoundingWindow::showTlogpOptionsWidget);
  connect(skewAbscissaAct, &QAction::triggered, this, &SoundingWindow::toggleSkewAbscissa);
  connect(foldOrdinateAct, &QAction::triggered, this, &SoundingWindow::toggleFoldOrdinate);
  connect(backgroundColorAct, &QAction::triggered, this, &SoundingWindow::toggleBackgroundColor);
  // The int form of the signal: the text form is gone from the toolkit.
  connect(stationIdList, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (index >= 0) onCurrentStationChanged(stationIdList->itemText(index));
  });
  connect(exportAsImageAct, &QAction::triggered, this, qOverload<>(&SoundingWindow::exportAsImage));
  connect(maxOrdinate, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (index >= 0) onUpperPressureChanged(maxOrdinate->itemText(index));
  });
  connect(display, &QTabWidget::currentChanged, this, &SoundingWindow::onCurrentDisplayWidgetChanged);
  // A top typed into the options panel (whose own handler has run by now)
  // is shown by the list too: left on the former top, the list would take
  // no choice of that item.
  connect(options->lineEdit_coordYMin, &QLineEdit::textEdited, this, [this] { select_max_ordinate(); });
}

void SoundingWindow::follow_current_tab() {
  if (!tlogp) return;
  const bool tlogp_tab = display->currentIndex() == 0;
  int flag = tlogp_tab ? tlogp->show_flag | 1 : tlogp->show_flag & ~1;
  // A physics diagram with no curve chosen would show an empty grid, as
  // when its tab is first shown; with "Strata Data" current it is the one
  // an export writes.
  if (!tlogp_tab && !(flag & kCurveBits)) flag |= kDefaultCurves;
  if (flag != tlogp->show_flag) tlogp->setShowFlag(flag);
}

void SoundingWindow::setTlogpGraphics(mGraphicTlogp* d) {
  tlogp = d;
  follow_current_tab();
  options->setTlogpGraphics(d);
  display->setTlogpGraphics(d);
  wind->tlogp = d;
  wind->QWidget::update();
  indexTable->tlogp = d;
  indexTable->update();
  updateStationIdList();
  select_max_ordinate();
}

void SoundingWindow::update() {
  display->update();
  wind->QWidget::update();
  indexTable->update();
}

void SoundingWindow::tlogp_diagram_leaving(mGraphicTlogp* gone, mGraphicTlogp* successor) {
  if (!gone || gone != tlogp) return;
  if (successor) {
    setTlogpGraphics(successor);
    // Painted from the event loop: the layer list is in the middle of a
    // change, possibly with another widget's GL context current.
    QTimer::singleShot(0, this, [this] { update(); });
  } else {
    setTlogpGraphics(nullptr);
    hide();
  }
}

void SoundingWindow::onCurrentStationChanged(const QString& text) {
  if (!tlogp) return;
  tlogp->current_station = text.toInt();
  tlogp->computeTlogpPhysics();
  update();
}

void SoundingWindow::onUpperPressureChanged(const QString& text) {
  if (!tlogp) return;
  // The diagram refuses a top at or below its bottom; the list then shows
  // what the diagram kept, and the status line why.
  if (!tlogp->setUpperPressure(static_cast<float>(text.toInt()))) {
    select_max_ordinate();
    say_refused(tr("Max. Ordinate(hPa)"));
  }
  options->updateUi();
  update();
}

void SoundingWindow::say_refused(const QString& what) {
  statusbar->setText(tr("%1 refused: %2.").arg(what, QString::fromStdString(tlogp->refusal())));
}

void SoundingWindow::onCurrentDisplayWidgetChanged(int index) {
  if (index >= 0 && index < options->count()) options->setCurrentIndex(index);
  if (!tlogp) return;
  int flag = index == 0 ? tlogp->show_flag | 1 : tlogp->show_flag & ~1;
  // A physics diagram with no curve chosen would show an empty grid (on its
  // tab, or exported with "Strata Data" current).
  if (index != 0 && !(flag & kCurveBits)) flag |= kDefaultCurves;
  tlogp->setShowFlag(flag);
  options->updateUi();
}

// The tool-bar toggles leave the options panel showing what the diagram
// now holds.
void SoundingWindow::toggleSkewAbscissa() {
  if (!tlogp) return;
  if (!tlogp->toggleSkewAbscissa()) say_refused(tr("Skew Abscissa"));
  options->updateUi();
  display->update();
}

void SoundingWindow::toggleFoldOrdinate() {
  if (!tlogp) return;
  tlogp->foldOrdinate = !tlogp->foldOrdinate;
  options->updateUi();
  display->update();
}

void SoundingWindow::toggleBackgroundColor() {
  if (!tlogp) return;
  tlogp->toggleBackgroundColor();
  options->updateUi();
  display->update();
}

void SoundingWindow::showTlogpOptionsWidget() {
  options->setVisible(options->isHidden());
}

void SoundingWindow::showWindDisplayWidget() {
  wind->setVisible(wind->isHidden());
}

void SoundingWindow::showPhysicsEstimationTable() {
  indexTable->setVisible(indexTable->isHidden());
}

void SoundingWindow::exportAsImage() {
  const QString name =
      QFileDialog::getSaveFileName(this, tr("Export Screen Content to an Image File"), "./",
                                   tr("Images (*.jpg *.png)"), nullptr, QFileDialog::Options());
  if (name.isEmpty()) return;
  exportAsImage(name);
}

bool SoundingWindow::exportAsImage(const QString& path) {
  setCursor(Qt::WaitCursor);
  // With "Strata Data" current the physics-analysis diagram is written.
  tlogpGLWidget* widget = display->currentIndex() == 0
                              ? static_cast<tlogpGLWidget*>(display->tlogpWidget())
                              : static_cast<tlogpGLWidget*>(display->physicsWidget());
  // A tab never shown has not had the size of the shown one.
  if (QWidget* shown = display->currentWidget(); shown && widget->size() != shown->size())
    widget->resize(shown->size());
  // Opaque, whatever alpha the diagram cleared with.
  const QImage image = widget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  std::string why;
  const bool drawn = !image.isNull();
  const bool ok =
      drawn && write_image_file(image, QFile::encodeName(path).constData(), image_format(path), &why);
  setCursor(Qt::ArrowCursor);
  if (!ok) {
    const QString reason = drawn ? QString::fromLocal8Bit(why.c_str()) : tr("the diagram could not be drawn");
    QMessageBox::warning(this, tr("Export as Image"),
                         tr("The image file %1 could not be written: %2.").arg(path, reason));
  }
  return ok;
}
