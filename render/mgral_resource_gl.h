#pragma once
// The OpenGL list store: compiles every symbol list on construction and
// deletes them on destruction, both with the context current.
#include "render/mgral_resource.h"

class mgral_resource_gl : public mgral_resource {
public:
  mgral_resource_gl();
  ~mgral_resource_gl() override;

  void release_resource() override;
  void create_symbol_list() override;
  unsigned int create_one_wind_list(int pennants, int barbs, int halves) override;
  unsigned int create_one_cloud_amount_list(int n) override;
};
