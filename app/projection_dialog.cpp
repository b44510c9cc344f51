#include "app/projection_dialog.h"

#include <QMessageBox>
#include <QRectF>
#include <QSignalBlocker>
#include <cmath>
#include <cstdlib>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "app/map_provinces.h"
#include "data/view_util.h"
#include "render/map_projection.h"
#include "render/mgraphic_component.h"
#include "render/mgraphic_map.h"

namespace {

QString number_text(double value, double precision) {
  char text[16];
  return QString::fromLatin1(ConvertDoubleToString(text, sizeof text, value, precision));
}

// Decimal text as the C library reads it: a number that does not parse is 0.
double number_of(const QString& text) {
  return std::strtod(text.trimmed().toLatin1().constData(), nullptr);
}

// The base map's options; defaults while there is no base map yet.
tagGraphicMapParam& map_param() {
  static tagGraphicMapParam none = [] {
    tagGraphicMapParam p;
    p.init(0);
    return p;
  }();
  return map_graph ? map_graph->param : none;
}

}  // namespace

mapProjectionDialog::mapProjectionDialog(QWidget* parent)
    : QDialog(parent), mainWindow(qobject_cast<MainWindow*>(parent)) {
  setupUi(this);
  const tagGraphicMapParam& map = map_param();
  {
    // Filling the boxes must not run their slots.
    const QSignalBlocker block(comboBox_countryRegion);
    comboBox_projectionType->setCurrentIndex(proj_param.ProjectionType - 1);
    lineEdit_projectionLongitude->setText(number_text(proj_param.ProjectionCenterLon, 1e-4));
    lineEdit_projectionLatitude->setText(number_text(proj_param.ProjectionCenterLat, 1e-4));
    comboBox_mapTheme->setCurrentIndex(mGraphicComponent::theme);
    int row = 0;
    for (int i = 0; i < kMapCountryCount; ++i) {
      comboBox_countryRegion->addItem(QString::fromWCharArray(mMapCountries[i].name));
      if (row == 0 && mMapCountries[i].code == map.ShowCountry) row = i;
    }
    comboBox_countryRegion->setCurrentIndex(row);
  }
  SetProvinceContent(map.ShowCountry);
  comboBox_singleProvince->setCurrentIndex(map.ShowProvince);
  checkBox_showTerrain->setChecked(map.ShowTerrain);
  checkBox_shadeProvince->setChecked(map.ShadeProvince);
  checkBox_showSouthChinaSea->setChecked(map.ShowChinaSouthSea);
  checkBox_showGrid->setChecked(map.ShowLonLatGrid);
  checkBox_drawInProvince->setChecked(map.DrawInProvince);
  checkBox_showCities->setChecked(map.ShowCity);
  checkBox_showScale->setChecked(map.ShowScale);
  checkBox_showWorldBorder->setChecked(map.ShowWorldBorder);
  checkBox_showCounty->setChecked(map.ShowCounty);
  lineEdit_gridLonInterval->setText(number_text(map.GridLonInterval, 0.01));
  lineEdit_gridLatInterval->setText(number_text(map.GridLatInterval, 0.01));
  connect(this, &QDialog::accepted, this, &mapProjectionDialog::applyChanges);
}

void mapProjectionDialog::SetProvinceContent(int code) {
  const std::vector<const char*>* names = province_list(code);
  if (!names) {
    comboBox_singleProvince->setEnabled(false);
    return;
  }
  comboBox_singleProvince->clear();
  for (const char* n : *names) comboBox_singleProvince->addItem(QString::fromLatin1(n));
  comboBox_singleProvince->setEnabled(true);
}

void mapProjectionDialog::on_comboBox_countryRegion_currentIndexChanged(int index) {
  if (index >= 0 && index < kMapCountryCount) SetProvinceContent(mMapCountries[index].code);
}

void mapProjectionDialog::applyChanges() {
  tagGraphicMapParam& map = map_param();
  const tavrixproj_param before = proj_param;
  const int province_before = map.ShowProvince;
  QWidget* box_parent = parentWidget();

  const int type = comboBox_projectionType->currentIndex() + 1;
  const double lon = number_of(lineEdit_projectionLongitude->text());
  const double lat = number_of(lineEdit_projectionLatitude->text());
  if (!(lon >= -180.0 && lon <= 180.0 && lat >= -90.0 && lat <= 90.0)) {
    QMessageBox::warning(box_parent, windowTitle(), tr("Invalid projection parameters"));
    return;
  }
  // The net is drawn by stepping with these: a step that is not a positive
  // number of degrees would never end it, and a net of tenths of a degree
  // is already a million points: a finer one holds the program for minutes
  // and gigabytes, or is not built at all by the base map, which then keeps
  // its old lines. A finer step would also be written back as "0" by the
  // form (to a hundredth of a degree) and be refused the next time.
  const double dlon = number_of(lineEdit_gridLonInterval->text());
  const double dlat = number_of(lineEdit_gridLatInterval->text());
  if (!usable_grid_interval(dlon, dlat)) {
    QMessageBox::warning(
        box_parent, windowTitle(),
        tr("Invalid grid interval: the intervals must be numbers of degrees of at least 0.1."));
    return;
  }

  proj_param.ProjectionType = type;
  proj_param.ProjectionCenterLon = static_cast<float>(lon);
  proj_param.ProjectionCenterLat = static_cast<float>(lat);
  const int row = comboBox_countryRegion->currentIndex();
  const int code = mMapCountries[row >= 0 && row < kMapCountryCount ? row : 0].code;

  // The base map and the layers rebuild display lists of the view's context.
  GLWidget* view = mainWindow ? mainWindow->view() : nullptr;
  if (view) view->makeCurrent();
  bool projection_kept = false;
  tavrixproj_param refused = proj_param;
  const bool new_country = code != map.ShowCountry;
  if (new_country || proj_param != before) {
    if (new_country) {
      set_map_projection(code);
      if (map_graph) map_graph->SetGeographicRegion(code);
    }
    // What was asked for, named if it cannot be made (a refused handle
    // puts the projection it keeps back into proj_param).
    refused = proj_param;
    if (get_proj_handle(0.25f)) {
      if (map_graph) map_graph->OnProjChange();
      gl_man.OnProjChange();
      if (new_country && view) view->restoreHomeView();
      if (mainWindow) mainWindow->clearStatusFailure();
    } else {
      proj_param = before;
      projection_kept = true;
    }
  }

  const int theme = comboBox_mapTheme->currentIndex();
  if (theme >= 0) {
    mGraphicComponent::theme = theme;
    gl_man.set_graphics_theme(theme);
  }

  map.ShowCountry = code;
  // The box keeps the names of the last country that had some; a country
  // without a list of its own is shown whole, not as the region that
  // happens to bear the number of a province of another country.
  map.ShowProvince = province_list(code) && comboBox_singleProvince->currentIndex() >= 0
                         ? comboBox_singleProvince->currentIndex()
                         : 0;
  map.ShowTerrain = checkBox_showTerrain->isChecked();
  map.ShadeProvince = checkBox_shadeProvince->isChecked();
  map.ShowChinaSouthSea = checkBox_showSouthChinaSea->isChecked();
  map.ShowLonLatGrid = checkBox_showGrid->isChecked();
  map.DrawInProvince = checkBox_drawInProvince->isChecked();
  map.ShowCity = checkBox_showCities->isChecked();
  map.ShowScale = checkBox_showScale->isChecked();
  map.ShowWorldBorder = checkBox_showWorldBorder->isChecked();
  map.ShowCounty = checkBox_showCounty->isChecked();

  const float flon = static_cast<float>(dlon), flat = static_cast<float>(dlat);
  if (map_graph && (flon != map.GridLonInterval || flat != map.GridLatInterval))
    map_graph->SetGridInterval(flon, flat);

  // China's provinces have ranges to zoom to, up to Guangdong.
  if (map.ShowCountry == 156 && map.ShowProvince != province_before &&
      map.ShowProvince < kGeographicRangeCount && view) {
    const float* r = fGeographicRange[map.ShowProvince];
    view->setZoomArea(QRectF(r[0], r[1], r[2] - r[0], r[3] - r[1]));
  }
  if (view) view->doneCurrent();

  // The view stays as it was, the reason in the status bar.
  if (projection_kept && mainWindow)
    mainWindow->showStatusFailure(
        tr("The %1 projection about %2, %3 cannot be made: the previous projection is kept, the %4 "
           "projection.")
            .arg(QString::fromLatin1(projection_type_name(refused.ProjectionType)),
                 number_text(refused.ProjectionCenterLon, 1e-4),
                 number_text(refused.ProjectionCenterLat, 1e-4),
                 QString::fromLatin1(projection_type_name(proj_param.ProjectionType))));
}
