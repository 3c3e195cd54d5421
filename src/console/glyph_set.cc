#include "console/glyph_set.h"

#include "text/cp437.h"

namespace voca {
namespace {

// ASCII stand-ins for code page 437 bytes 0x00-0x1F (the control pictures)
// and 0x80-0xFF, in byte order.
constexpr std::string_view kControlStandIns = " oo*****#o#*****><|!PS-|^v><+-^v";
constexpr std::string_view kHighStandIns =
    "CueaaaaceeeiiiAA"   // 80 Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "EaAooouuyOUcLYPf"   // 90 É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "aiounNao?--%%!<>"   // A0 á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    ":%#|++++++|+++++"   // B0 ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "++++-++++++++=++"   // C0 └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "+++++++++++#_[]\""  // D0 ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    "aBGpSsutFOWd8fen"   // E0 α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    "=+><||/~o..vn2* ";  // F0 ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ nbsp
constexpr char kDeleteStandIn = '^';  // ⌂
static_assert(kControlStandIns.size() == 32 && kHighStandIns.size() == 128);

// The VT100 graphic character that draws a code point, 0 for none.
char Vt100Graphic(char32_t cp) {
  constexpr struct {
    std::u32string_view glyphs;
    char graphic;
  } kShapes[] = {
      {U"─═", 'q'},   {U"│║", 'x'},   {U"┌╔╒╓", 'l'}, {U"┐╗╕╖", 'k'}, {U"└╚╘╙", 'm'},
      {U"┘╝╛╜", 'j'}, {U"├╠╞╟", 't'}, {U"┤╣╡╢", 'u'}, {U"┬╦╤╥", 'w'}, {U"┴╩╧╨", 'v'},
      {U"┼╬╪╫", 'n'}, {U"░▒", 'a'},   {U"▓█", '0'},   {U"▀", 'o'},    {U"▄", 's'},
      {U"°", 'f'},    {U"±", 'g'},    {U"≤", 'y'},    {U"≥", 'z'},    {U"π", '{'},
      {U"£", '}'},    {U"♦", '`'},    {U"·∙", '~'},   {U"←", ','},    {U"→", '+'},
      {U"↑", '-'},    {U"↓", '.'},
  };
  for (const auto& shape : kShapes) {
    if (shape.glyphs.find(cp) != std::u32string_view::npos) return shape.graphic;
  }
  return 0;
}

// The terminal's character for VT100 graphic `graphic`, 0 when it has none.
char FromAcsc(std::string_view acsc, char graphic) {
  for (size_t i = 0; i + 1 < acsc.size(); i += 2) {
    if (acsc[i] == graphic) return acsc[i + 1];
  }
  return 0;
}

}  // namespace

char AsciiStandIn(uint8_t byte) {
  if (byte < 0x20) return kControlStandIns[byte];
  if (byte == 0x7F) return kDeleteStandIn;
  if (byte < 0x80) return static_cast<char>(byte);
  return kHighStandIns[byte - 0x80];
}

GlyphSet GlyphSet::Utf8() {
  GlyphSet set;
  for (int b = 0; b < 256; ++b)
    set.glyphs_[b].bytes = std::string(Cp437ToUtf8(static_cast<uint8_t>(b)));
  return set;
}

GlyphSet GlyphSet::EightBit(const std::function<int(char32_t)>& locale_byte,
                            std::string_view acsc) {
  GlyphSet set;
  set.utf8_ = false;
  for (int b = 0; b < 256; ++b) {
    const uint8_t byte = static_cast<uint8_t>(b);
    GlyphBytes& out = set.glyphs_[b];
    const char32_t cp = Cp437ToUnicode(byte);
    if (cp >= 0x20 && cp < 0x7F) {
      out.bytes.assign(1, static_cast<char>(cp));
      continue;
    }
    // The locale's printable upper half only: 0x80-0x9F are controls to an
    // 8-bit terminal.
    const int local = cp >= 0xA0 ? locale_byte(cp) : -1;
    if (local >= 0xA0 && local <= 0xFF) {
      out.bytes.assign(1, static_cast<char>(local));
      continue;
    }
    if (char graphic = Vt100Graphic(cp); graphic != 0) {
      if (char own = FromAcsc(acsc, graphic); own != 0) {
        out.bytes.assign(1, own);
        out.alternate = true;
        continue;
      }
    }
    out.bytes.assign(1, AsciiStandIn(byte));
  }
  return set;
}

}  // namespace voca
