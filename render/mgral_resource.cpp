#include "render/mgral_resource.h"


mgral_symbol_ref mgral_weather_symbol_ref(int code, int index) {
  const mgral_symbol_ref none{mgral_symbol_group::none, 0};
  if (code == 223) code = 136;
  if (code == 212) code = 137;
  if (code == 101 || (code >= 112 && code <= 140)) return {mgral_symbol_group::named, code - 101};
  switch (code) {
    case 165:
      if (index < 0 || index >= mgral_resource::kCloudAmount) return none;
      return {mgral_symbol_group::weather, 105 + index};
    case 166:
    case 167:
    case 168:
      if (index < 0 || index >= mgral_resource::kCloudForm) return none;
      return {code == 166 ? mgral_symbol_group::mcl
                          : code == 167 ? mgral_symbol_group::mcm : mgral_symbol_group::mch,
              index};
    case 169:
      if (index < 0 || index >= mgral_resource::kWeather) return none;
      return {mgral_symbol_group::weather, index};
    case 224:
      return {mgral_symbol_group::weather, 17};
    default:
      return none;
  }
}

int mgral_named_wind_entry(int code) {
  if (code >= 102 && code <= 111) return code - 101;
  if (code == 211) return 107 - 101;
  if (code == 139) return 139 - 101;
  return -1;
}

mgral_resource::mgral_resource() { zero_resource(); }

mgral_resource::~mgral_resource() = default;

void mgral_resource::zero_resource() {
  for (auto& id : wind) id = 0;
  for (auto& id : cloud_amount) id = 0;
  for (auto& id : MCL) id = 0;
  for (auto& id : MCM) id = 0;
  for (auto& id : MCH) id = 0;
  for (auto& id : weather) id = 0;
  for (auto& id : marks) id = 0;
  for (auto& id : named) id = 0;
}

unsigned int mgral_resource::symbol_list(mgral_symbol_ref ref) const {
  switch (ref.group) {
    case mgral_symbol_group::named:
      return ref.entry >= 0 && ref.entry < kNamed ? named[ref.entry] : 0;
    case mgral_symbol_group::weather:
      return ref.entry >= 0 && ref.entry < kWeather ? weather[ref.entry] : 0;
    case mgral_symbol_group::mcl:
      return ref.entry >= 0 && ref.entry < kCloudForm ? MCL[ref.entry] : 0;
    case mgral_symbol_group::mcm:
      return ref.entry >= 0 && ref.entry < kCloudForm ? MCM[ref.entry] : 0;
    case mgral_symbol_group::mch:
      return ref.entry >= 0 && ref.entry < kCloudForm ? MCH[ref.entry] : 0;
    case mgral_symbol_group::none:
      break;
  }
  return 0;
}

void mgral_resource::create_wind_list() {
  for (int i = 0; i < kWind; ++i) wind[i] = create_one_wind_list(i / 20, (i % 20) / 4, (i % 4) / 2);
}

void mgral_resource::create_cloud_amount_list() {
  for (int n = 0; n < kCloudAmount; ++n) cloud_amount[n] = create_one_cloud_amount_list(n);
}

void mgral_resource::init_resource() {
  zero_resource();
  create_symbol_list();
  create_wind_list();
  create_weather_symbol_list();
  create_cloud_amount_list();
  create_cloud_form_list();
}

namespace {

// Pennants, barbs and half barbs of the named barbs 102..111.
const int kNamedBarbs[10][3] = {{0, 1, 0}, {0, 2, 0}, {0, 2, 1}, {0, 3, 0}, {0, 4, 0},
                                {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 3, 0}, {1, 4, 0}};

}  // namespace

void mgral_resource::create_weather_symbol_list() {
  for (int k = 0; k < 10; ++k) named[1 + k] = create_one_wind_list(kNamedBarbs[k][0], kNamedBarbs[k][1], kNamedBarbs[k][2]);
}

void mgral_resource::create_cloud_form_list() {}
