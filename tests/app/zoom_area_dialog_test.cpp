// The zoom-to-area dialog without a display (Qt's offscreen platform): the
// area it shows, what OK writes back, the input it refuses and Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <string>

#include "app/zoom_area_dialog.h"
#include "tests/app/when_modal.h"
#include "tests/support/offscreen_application.h"

namespace {

class ZoomAreaDialog : public testing::Test {
 protected:
  static void SetUpTestSuite() { tvtest::ensure_offscreen_application(); }
};

TEST_F(ZoomAreaDialog, ShowsTheAreaAsFourRanges) {
  QRectF area(105.5, 40.0, 20.0, -15.25);
  zoomToAreaDialog dialog(&area, nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Zoom to Area");
  EXPECT_EQ(dialog.lineEdit_zoomLonStart->text(), "105.5");
  EXPECT_EQ(dialog.lineEdit_zoomLonEnd->text(), "125.5");
  EXPECT_EQ(dialog.lineEdit_zoomLatStart->text(), "24.75");
  EXPECT_EQ(dialog.lineEdit_zoomLatEnd->text(), "40");
  QRectF third(1.0 / 3.0, 10.0, 1.0, -1.0);
  zoomToAreaDialog thirds(&third, nullptr);
  EXPECT_EQ(thirds.lineEdit_zoomLonStart->text(), "0.3333");
}

// A view across 180 degrees gives an area whose eastern edge, a longitude
// of -180..180, lies west of its western one (150E to 150W): the dialog
// shows the end a turn further on, east of the start, and OK on it as shown
// takes the area from 150E 60 degrees east.
TEST_F(ZoomAreaDialog, AreaAcross180IsShownEastOfItsStartAndTaken) {
  struct Case {
    QRectF shown;
    const char* end;
    double width;
  } cases[] = {{{150, 50, -300, -20}, "210", 60}, {{25.345, 79.5385, -190.69, -106.77}, "194.655", 169.31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    QRectF area = c.shown;
    zoomToAreaDialog dialog(&area, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.lineEdit_zoomLonEnd->text(), c.end);
    // A refusal's message box, closed should it come up (the timer ends
    // with the case).
    bool refused = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        refused = true;
        box->accept();
      }
    });
    watch.start(10);
    dialog.buttonBox->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(refused);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_NEAR(area.x(), c.shown.x(), 1e-4);
    EXPECT_NEAR(area.width(), c.width, 1e-3);
    EXPECT_NEAR(area.y(), c.shown.y(), 1e-4);
    EXPECT_NEAR(area.height(), c.shown.height(), 1e-3);
  }
}

// Every field shows its whole value and every label its whole text: the
// widest areas the view gives, of four decimals each, are not cut.
TEST_F(ZoomAreaDialog, FieldsAndLabelsShowTheirWholeTexts) {
  for (const QRectF& area :
       {QRectF(-179.9999, 89.9999, 359.9998, -179.9998), QRectF(-543.2109, -12.3456, 1086.4218, -77.6543)}) {
    QRectF shown = area;
    zoomToAreaDialog dialog(&shown, nullptr);
    dialog.show();
    QApplication::processEvents();
    for (QLineEdit* field : {dialog.lineEdit_zoomLonStart, dialog.lineEdit_zoomLonEnd,
                             dialog.lineEdit_zoomLatStart, dialog.lineEdit_zoomLatEnd}) {
      SCOPED_TRACE(field->objectName().toStdString() + " " + field->text().toStdString());
      QStyleOptionFrame frame;
      frame.initFrom(field);
      frame.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, field);
      const QRect inside = field->style()->subElementRect(QStyle::SE_LineEditContents, &frame, field);
      // The line edit keeps 2 pixels of margin on each side of its text.
      EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()) + 4, inside.width());
    }
    for (const char* name : {"label", "label_2", "label_3", "label_4"}) {
      auto* label = dialog.findChild<QLabel*>(name);
      ASSERT_NE(label, nullptr) << name;
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width()) << name;
    }
  }
}

TEST_F(ZoomAreaDialog, OkTakesRangesOfAtLeastATenthOfADegree) {
  struct Case {
    const char* name;
    const char *lon0, *lon1, *lat0, *lat1;
    bool taken;
    QRectF want;  // when taken
  } cases[] = {
      {"a plain area", "100", "120.5", "20", "45", true, {100, 45, 20.5, -25}},
      {"a tenth of a degree", "100", "100.1", "20", "20.1", true, {100, 20.1f, 0.1f, -0.1f}},
      {"letters are 0", "abc", "10", "-5", "5", true, {0, 5, 10, -10}},
      {"leading number only", "10deg", "12 E", "1", "2", true, {10, 2, 2, -1}},
      {"start equal to end", "100", "100", "20", "30", false, {}},
      {"end only 0.05 above", "100", "110", "20", "20.05", false, {}},
      {"end before start", "120", "100", "20", "30", false, {}},
      {"not a number", "nan", "100", "20", "30", false, {}},
      {"without end", "0", "inf", "20", "30", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QRectF shown(0, 50, 10, -10);
    QRectF area = shown;
    zoomToAreaDialog dialog(&area, nullptr);
    dialog.show();
    dialog.lineEdit_zoomLonStart->setText(c.lon0);
    dialog.lineEdit_zoomLonEnd->setText(c.lon1);
    dialog.lineEdit_zoomLatStart->setText(c.lat0);
    dialog.lineEdit_zoomLatEnd->setText(c.lat1);
    QString said;
    if (!c.taken)
      tvtest::when_modal<QMessageBox>([&](QMessageBox* box) {
        said = box->text();
        box->accept();
      });
    dialog.buttonBox->button(QDialogButtonBox::Ok)->click();
    if (c.taken) {
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_FALSE(dialog.isVisible());
      EXPECT_NEAR(area.x(), c.want.x(), 1e-5);
      EXPECT_NEAR(area.y(), c.want.y(), 1e-5);
      EXPECT_NEAR(area.width(), c.want.width(), 1e-5);
      EXPECT_NEAR(area.height(), c.want.height(), 1e-5);
    } else {
      EXPECT_EQ(said, "Invalid input values for geographic range");
      EXPECT_TRUE(dialog.isVisible()) << "stays open to be corrected";
      EXPECT_EQ(dialog.lineEdit_zoomLonStart->text(), c.lon0) << "the input as typed";
      EXPECT_EQ(area, shown);
    }
  }
}

// OK with no field edited gives back the area offered as it was, not as
// rounded for showing, so that the view knows it for the one it shows; an
// edited field takes every field as shown.
TEST_F(ZoomAreaDialog, OkWithNothingEditedGivesBackTheAreaOffered) {
  const QRectF shown(101.123456789, 38.987654321, 23.456789012, -17.777777777);
  QRectF area = shown;
  zoomToAreaDialog untouched(&area, nullptr);
  untouched.show();
  untouched.buttonBox->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(untouched.result(), QDialog::Accepted);
  EXPECT_EQ(area.x(), shown.x());
  EXPECT_EQ(area.y(), shown.y());
  EXPECT_EQ(area.width(), shown.width());
  EXPECT_EQ(area.height(), shown.height());

  zoomToAreaDialog edited(&area, nullptr);
  edited.show();
  edited.lineEdit_zoomLatEnd->setText("39");
  edited.buttonBox->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(edited.result(), QDialog::Accepted);
  EXPECT_NEAR(area.x(), 101.1235, 1e-5);
  EXPECT_NEAR(area.width(), 23.4568, 1e-4);
  EXPECT_NEAR(area.y(), 39.0, 1e-6);
  EXPECT_NEAR(area.height(), 21.2099 - 39.0, 1e-4);
}

TEST_F(ZoomAreaDialog, CancelLeavesTheArea) {
  const QRectF shown(100, 40, 20, -20);
  QRectF area = shown;
  zoomToAreaDialog dialog(&area, nullptr);
  dialog.show();
  dialog.lineEdit_zoomLonStart->setText("0");
  dialog.buttonBox->button(QDialogButtonBox::Cancel)->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(area, shown);
}

}  // namespace
