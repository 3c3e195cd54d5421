#include "mainscreen/banner.h"

namespace voca {

const char kBanner[] = " MARLIN SOFT - Diccionario de Informatica  El Voca's   Ver. 5.3";
static_assert(sizeof kBanner - 1 == 63);
static_assert(kBanner[41] == ' ' && kBanner[42] == ' ');

const char kLogoRow1[] = "\xC9\xCB\xCB\xBB ";  // ╔╦╦╗
const char kLogoRow2[] = "\xC8\xCA\xCA\xBC ";  // ╚╩╩╝

}  // namespace voca
