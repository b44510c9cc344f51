/*
 * Builds the grid of tool buttons and the property panel, and keeps a colour, size and style
 * record for each tool. A click runs the button's slot, which passes its code to pick(); that
 * switches the view's drawing state and, for a tool with properties, points the cur pointers at
 * its record before filling the panel. Edits in the panel write through those pointers and then
 * call hand_over(), which copies the record to the view. Buttons, records and table rows share one
 * index, the code less kSynopticToolFirst, so their order must agree.
 */
#include "mgui2/synopticscale_toolbox.h"

#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <cstdio>

#include "mgui2/mgui_rubberband_view.h"

// The icons are resources of this static library, which registers them
// itself (outside any namespace, as the macro declares a function).
static void init_toolbox_icons() {
  Q_INIT_RESOURCE(toolbox_icons);
}

namespace Ui {

namespace {

// The family is read as UTF-8 because one of the names passed in is Chinese.
QFont font_of(const char* family, int points) {
  QFont f(QString::fromUtf8(family));
  f.setPointSize(points);
  f.setWeight(QFont::Normal);
  return f;
}

}  // namespace

void SynopticscaleToolBox::setupUi(QDialog* dialog) {
  dialog->setObjectName(QStringLiteral("SynopticscaleToolBox"));
  dialog->resize(192, 627);
  dialog->setModal(false);
  dialog->setFont(font_of("宋体", 12));
  dialog->setCursor(Qt::PointingHandCursor);

  // Five buttons to a row, 38 pixels apart. Index 54 lands in row 10, column 4, at x = 2 + 38 * 4
  // = 154 and y = 2 + 38 * 10 = 382. Sixty tools fill 12 rows, the last ending at 420 + 36 = 456,
  // just above line1 at 461, so a further row would run into the panel.
  for (int i = 0; i < kSynopticToolCount; ++i) {
    const tagSynopticTool& t = kSynopticTools[i];
    auto* b = new QPushButton(dialog);
    // connectSlotsByName() finds the click slot through this name; a table name that has no
    // matching slot leaves its button without effect.
    b->setObjectName(QString::fromLatin1(t.button));
    const int row = i / 5, column = i % 5;
    b->setGeometry(2 + 38 * column, 2 + 38 * row, t.code == 102 || t.code == 104 ? 37 : 36, 36);
    b->setIcon(QIcon(QStringLiteral(":/images/") + QString::fromLatin1(t.icon)));
    b->setIconSize(QSize(30, 30));
    // A click on a tool does not take the keyboard focus.
    b->setFocusPolicy(Qt::NoFocus);
    toolButtons[i] = b;
  }

  line1 = new QFrame(dialog);
  line1->setObjectName(QStringLiteral("line1"));
  line1->setGeometry(1, 461, 188, 16);
  line1->setFrameShape(QFrame::HLine);
  line1->setFrameShadow(QFrame::Sunken);

  const QFont panel = font_of("Liberation Sans", 10);
  auto new_label = [dialog](const char* name, QRect at, const QFont& font) {
    auto* l = new QLabel(dialog);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(at);
    l->setFont(font);
    return l;
  };
  label = new_label("label", QRect(8, 480, 69, 18), font_of("Sans Serif", 10));
  label_currentSelection = new_label("label_currentSelection", QRect(81, 480, 100, 18), panel);
  label_color = new_label("label_color", QRect(8, 510, 71, 18), panel);
  label_size = new_label("label_size", QRect(8, 540, 71, 18), panel);
  label_style = new_label("label_style", QRect(10, 570, 71, 18), panel);

  pushButton_symbolColor = new QPushButton(dialog);
  pushButton_symbolColor->setObjectName(QStringLiteral("pushButton_symbolColor"));
  pushButton_symbolColor->setGeometry(80, 510, 93, 28);

  horizontalSlider_symbolSize = new QSlider(Qt::Horizontal, dialog);
  horizontalSlider_symbolSize->setObjectName(QStringLiteral("horizontalSlider_symbolSize"));
  horizontalSlider_symbolSize->setGeometry(80, 540, 100, 21);
  // The range lifts the slider from 0 to 1. That reaches no slot, as none is connected yet.
  horizontalSlider_symbolSize->setRange(1, 4);

  comboBox_symbolStyle = new QComboBox(dialog);
  comboBox_symbolStyle->setObjectName(QStringLiteral("comboBox_symbolStyle"));
  comboBox_symbolStyle->setGeometry(80, 566, 95, 27);
  comboBox_symbolStyle->setFont(panel);
  // Empty entries make the places that retranslateUi() fills, since setItemText() changes only
  // entries that exist. Their indexes are the style values kept in the records.
  comboBox_symbolStyle->addItems({QString(), QString(), QString()});

  retranslateUi(dialog);
  // Comes last because it connects only children that already exist and have their names, and
  // because the values set above must not run the slots.
  QMetaObject::connectSlotsByName(dialog);
}

// Needs the widgets and the three combo entries made by setupUi(); it sets texts and leaves the
// connections and records alone.
void SynopticscaleToolBox::retranslateUi(QDialog* dialog) {
  auto tr = [](const char* text) { return QCoreApplication::translate("SynopticscaleToolBox", text); };
  dialog->setWindowTitle(tr("Synoptic-Scale ToolBox"));
  for (int i = 0; i < kSynopticToolCount; ++i) {
    toolButtons[i]->setText(QString());
    // Tooltips are shown as the table has them and do not pass through the translator.
    toolButtons[i]->setToolTip(QString::fromUtf8(kSynopticTools[i].tooltip));
  }
  label->setText(tr("Selection:"));
  label_color->setText(tr("Color"));
  label_size->setText(tr("Size"));
  label_style->setText(tr("Style"));
  pushButton_symbolColor->setText(QString());
  comboBox_symbolStyle->setItemText(0, tr("Solid"));
  comboBox_symbolStyle->setItemText(1, tr("Dashed"));
  comboBox_symbolStyle->setItemText(2, tr("Dotted"));
}

}  // namespace Ui

namespace {

// Keeps the tool box where the forecaster left it. A dialog shown again is
// centred over its parent unless the program itself had moved it, and a
// move by the window system (the user dragging the window aside) does not
// count as one: hidden for full screen or closed, the box would come back
// over the middle of the map. Once hidden, its place counts as chosen.
class PlaceKeeper : public QObject {
 public:
  using QObject::QObject;
  // Sees the dialog's own events, as the constructor installs it there. Returning false lets the
  // event go on to the dialog, which still has to handle it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) {
      auto* window = qobject_cast<QWidget*>(watched);
      if (window && window->isWindow()) window->setAttribute(Qt::WA_Moved);
    }
    return false;
  }
};

}  // namespace

SynopticscaleToolbox::SynopticscaleToolbox(QWidget* parent, mguiRubberbandView* view_)
    : QDialog(parent), view(view_) {
  // The resources are registered before setupUi() gives the buttons their icons.
  init_toolbox_icons();
  setupUi(this);
  for (int i = 0; i < kSynopticToolCount; ++i) {
    const tagSynopticTool& t = kSynopticTools[i];
    // A name longer than 31 characters is cut to leave room for the NUL; toolNames below keeps the
    // table's uncut name.
    std::snprintf(tools[i].name, sizeof tools[i].name, "%s", t.name);
    tools[i].colour = t.colour;
    tools[i].size = 2;
    tools[i].style = 0;
    toolNames[i] = t.name;
  }
  windowsStyle.reset(QStyleFactory::create(QStringLiteral("Windows")));
  // Starts with no selection and the property controls hidden. The slider and combo box are not
  // set here, and the cur pointers are still null, so no record changes.
  setupPropertyControls(nullptr, false, 0, false, 0, false, 0);
  // The dialog is the filter's parent and deletes it with its other children.
  installEventFilter(new PlaceKeeper(this));
}

// windowsStyle is a member and dies before the QDialog base deletes the child widgets, so the
// button has to let go of the style here.
SynopticscaleToolbox::~SynopticscaleToolbox() {
  // The colour button may still be drawn in the style: it goes first.
  if (pushButton_symbolColor) pushButton_symbolColor->setStyle(nullptr);
}

// A control that is not shown is hidden and keeps its old value; the value passed for it is
// ignored. When size or style is shown, the cur pointers must already be on the tool being shown,
// or the slots run from here would store its values in the previous tool's record.
void SynopticscaleToolbox::setupPropertyControls(const char* name, bool colour_shown, unsigned colour,
                                                 bool size_shown, int size, bool style_shown, int style) {
  label_currentSelection->setText(name ? QString::fromLatin1(name) : QString());

  if (colour_shown) {
    label_color->show();
    pushButton_symbolColor->show();
    QPalette palette = pushButton_symbolColor->palette();
    // The colour as RGB: a colour picked in the dialog has no alpha byte.
    palette.setBrush(QPalette::All, QPalette::Button, QBrush(QColor(QRgb(colour & 0xFFFFFFu))));
    pushButton_symbolColor->setPalette(palette);
    // setStyle() takes no ownership, so windowsStyle keeps the style alive for the button. If the
    // style could not be created, the button stays in its present one.
    if (windowsStyle) pushButton_symbolColor->setStyle(windowsStyle.get());
  } else {
    label_color->hide();
    pushButton_symbolColor->hide();
  }

  // A change of the value runs the size and style slots, which store it in
  // the current record (the same value) and hand the attributes over.
  if (size_shown) horizontalSlider_symbolSize->setValue(size);
  label_size->setVisible(size_shown);
  horizontalSlider_symbolSize->setVisible(size_shown);
  if (style_shown) comboBox_symbolStyle->setCurrentIndex(style);
  label_style->setVisible(style_shown);
  comboBox_symbolStyle->setVisible(style_shown);
}

// Does nothing until a tool with properties has been picked. It reads the record and not the
// controls, so while the panel is being filled the view gets the new tool's style even though the
// combo box still shows the last one.
void SynopticscaleToolbox::hand_over() {
  if (!view || !curColour || !curSize || !curStyle) return;
  view->colour = *curColour;
  view->size = *curSize;
  view->style = *curStyle;
}

void SynopticscaleToolbox::pick(int code) {
  // The Symbol button has no tool: its click changes nothing.
  if (code == 155) return;
  // The view changes its state first, so the attributes handed over below arrive with the new tool
  // in place.
  if (view) view->changeDrawState(code);
  const int i = code - kSynopticToolFirst;
  tagSynopticToolProperty& record = tools[i];
  const synoptic_tool_panel panel = kSynopticTools[i].panel;
  const bool wind_or_text = (code >= 101 && code <= 111) || code == 152;
  // The pointers move to the new record before the panel is filled, as the slots write through
  // them. The explicit hand_over() is needed because a slider or combo box already at the right
  // value emits no change.
  if (panel == TOOL_PANEL_COLOUR || panel == TOOL_PANEL_ALL) {
    curName = record.name;
    curColour = &record.colour;
    curSize = &record.size;
    curStyle = &record.style;
    // Winds and annotations take their elements' own colour: theirs stays
    // with the tool.
    if (!wind_or_text) hand_over();
    const bool all = panel == TOOL_PANEL_ALL;
    setupPropertyControls(record.name, true, record.colour, all, record.size, all, record.style);
  } else {
    // The cur pointers stay on the last tool that had properties; with the controls hidden, the
    // user cannot edit that record from the panel.
    setupPropertyControls(toolNames[i], false, record.colour, false, record.size, false, record.style);
  }
}

// The button's palette holds the colour shown, so the dialog opens on it. Cancelling leaves the
// palette, the record and the view untouched.
void SynopticscaleToolbox::on_pushButton_symbolColor_clicked() {
  const QColor initial = pushButton_symbolColor->palette().color(QPalette::Button);
  const QColor picked = QColorDialog::getColor(initial, nullptr);
  if (!picked.isValid()) return;  // cancelled
  QPalette palette = pushButton_symbolColor->palette();
  palette.setBrush(QPalette::All, QPalette::Button, QBrush(picked));
  pushButton_symbolColor->setPalette(palette);
  // Packs the colour as 0x00RRGGBB: red 255, green 128, blue 0 gives 0x00FF8000. Before a tool
  // with properties is picked there is no record to store it in.
  if (curColour)
    *curColour = static_cast<uint32_t>(picked.blue()) | static_cast<uint32_t>(picked.green()) << 8 |
                 static_cast<uint32_t>(picked.red()) << 16;
  hand_over();
}

// Runs both when the user drags the slider and when setupPropertyControls() sets another value.
void SynopticscaleToolbox::on_horizontalSlider_symbolSize_valueChanged(int value) {
  if (curSize) *curSize = value;
  hand_over();
}

void SynopticscaleToolbox::on_comboBox_symbolStyle_currentIndexChanged(int index) {
  // A combo box reports -1 when it has no current entry, which is not a style to store.
  if (index < 0) return;
  if (curStyle) *curStyle = index;
  hand_over();
}

// Each button's slot picks its tool.
#define TOOL_SLOT(button, code)                        \
  void SynopticscaleToolbox::on_##button##_clicked() { \
    pick(code);                                        \
  }
// The name is pasted into the slot's name, so it must match both the declaration in the header and
// the button's object name. The code must be that of the table row naming the button, or a click
// would pick another tool's record.
TOOL_SLOT(pushButton_windCalm, 101)
TOOL_SLOT(pushButton_windScale3, 102)
TOOL_SLOT(pushButton_windScale4, 103)
TOOL_SLOT(pushButton_windScale5, 104)
TOOL_SLOT(pushButton_windScale6, 105)
TOOL_SLOT(pushButton_windScale7, 106)
TOOL_SLOT(pushButton_windScale8, 107)
TOOL_SLOT(pushButton_windScale9, 108)
TOOL_SLOT(pushButton_windScale10, 109)
TOOL_SLOT(pushButton_windScale11, 110)
TOOL_SLOT(pushButton_windScale12, 111)
TOOL_SLOT(pushButton_rainLight, 112)
TOOL_SLOT(pushButton_rainMod, 113)
TOOL_SLOT(pushButton_rainHeavy, 114)
TOOL_SLOT(pushButton_rainStorm, 115)
TOOL_SLOT(pushButton_rainDownpour, 116)
TOOL_SLOT(pushButton_rainExtraDownpour, 117)
TOOL_SLOT(pushButton_rainShower, 118)
TOOL_SLOT(pushButton_rainLightFreeze, 119)
TOOL_SLOT(pushButton_rainFreeze, 120)
TOOL_SLOT(pushButton_rainSnow, 121)
TOOL_SLOT(pushButton_snowLight, 122)
TOOL_SLOT(pushButton_snowMod, 123)
TOOL_SLOT(pushButton_snowHeavy, 124)
TOOL_SLOT(pushButton_snowBlizzard, 125)
TOOL_SLOT(pushButton_snowShower, 126)
TOOL_SLOT(pushButton_dust, 127)
TOOL_SLOT(pushButton_sand, 128)
TOOL_SLOT(pushButton_sandStorm, 129)
TOOL_SLOT(pushButton_sandLightStorm, 130)
TOOL_SLOT(pushButton_clear, 131)
TOOL_SLOT(pushButton_cloudy, 132)
TOOL_SLOT(pushButton_overcast, 133)
TOOL_SLOT(pushButton_fogLight, 134)
TOOL_SLOT(pushButton_fog, 135)
TOOL_SLOT(pushButton_thunderstorm, 136)
TOOL_SLOT(pushButton_hail, 137)
TOOL_SLOT(pushButton_frost, 138)
TOOL_SLOT(pushButton_cyclostrophicWind, 139)
TOOL_SLOT(pushButton_typhoon, 140)
TOOL_SLOT(pushButton_trough, 141)
TOOL_SLOT(pushButton_frontWarm, 142)
TOOL_SLOT(pushButton_frontOccluded, 143)
TOOL_SLOT(pushButton_frontStationary, 144)
TOOL_SLOT(pushButton_frontCold, 145)
TOOL_SLOT(pushButton_arrow, 146)
TOOL_SLOT(pushButton_doubleLine, 147)
TOOL_SLOT(pushButton_temp35C, 148)
TOOL_SLOT(pushButton_frostLine, 149)
TOOL_SLOT(pushButton_closedLine, 150)
TOOL_SLOT(pushButton_filledArea, 151)
TOOL_SLOT(pushButton_annotation, 152)
TOOL_SLOT(pushButton_highlowCenter, 153)
TOOL_SLOT(pushButton_warmcoldCenter, 154)
TOOL_SLOT(pushButton_surfaceSymbol, 155)
TOOL_SLOT(pushButton_contourAdd, 156)
TOOL_SLOT(pushButton_contourMod, 157)
TOOL_SLOT(pushButton_contourLabel, 158)
TOOL_SLOT(pushButton_cut, 159)
TOOL_SLOT(pushButton_roam, 160)
#undef TOOL_SLOT
