/*
 * Gives the header's extern text constants their single definitions.
 */
#include "mainscreen/banner.h"

namespace voca {

namespace {
// The checks below test this copy, so any edit must be made to kBanner too.
constexpr char kBannerText[] = " MARLIN SOFT - Diccionario de Informatica  El Voca's   Ver. 5.3";
static_assert(sizeof kBannerText - 1 == 63);
static_assert(kBannerText[41] == ' ' && kBannerText[42] == ' ');
}  // namespace

const char kBanner[] = " MARLIN SOFT - Diccionario de Informatica  El Voca's   Ver. 5.3";

const char kLogoRow1[] = "\xC9\xCB\xCB\xBB ";  // ╔╦╦╗
const char kLogoRow2[] = "\xC8\xCA\xCA\xBC ";  // ╚╩╩╝

}  // namespace voca
