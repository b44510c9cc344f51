#include <QApplication>

#include "app/app_main.h"

int main(int argc, char** argv) {
  return tvue_main(argc, argv);
}
