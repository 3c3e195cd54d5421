// The code columns against the text: the rules of each family of terms.
#include <array>
#include <string>

#include "entry_rules.h"
#include "languages.h"
#include "letters.h"
#include "text.h"
#include "text/cp437.h"
#include "text/text.h"

namespace vocadb {
namespace {

// The registers of the 8086 and the 80386, by their names.
constexpr std::array<std::string_view, 34> kRegisters = {
    "AX",  "BX",  "CX",  "DX",  "AH",  "AL",  "BH",  "BL",  "CH",  "CL",    "DH", "DL",
    "SI",  "DI",  "BP",  "SP",  "IP",  "CS",  "DS",  "ES",  "SS",  "FS",    "GS", "FLAGS",
    "EAX", "EBX", "ECX", "EDX", "ESI", "EDI", "EBP", "ESP", "EIP", "EFLAGS"};

// The names of the DOS that a version number may follow.
constexpr std::array<std::string_view, 4> kDosNames = {"DOS", "MS-DOS", "PC-DOS", "DR-DOS"};

std::string Said(char code) {
  return code == ' ' ? std::string("vacío") : "«" + std::string(1, code) + "»";
}

// Warns when the entry's code in `column` is not `want`: "<who> lleva «1»
// <like>; aquí está vacío".
void Want(const Entry& e, int column, char want, const std::string& who, const std::string& like,
          std::vector<Problem>* out) {
  const char have = e.code[static_cast<size_t>(column)];
  if (have == want) return;
  std::string message = who + (want == ' ' ? " lo lleva vacío" : " lleva " + Said(want)) + like +
                        "; aquí " + (have == ' ' ? "está vacío" : Said(have));
  out->push_back({e.line, kTermColumns[static_cast<size_t>(column)].name, message, true});
}

std::string Utf8(std::string_view cp437) { return voca::Cp437ToUtf8(cp437); }

// "Basic", "C y Pascal", "Basic, C y Pascal".
std::string Listed(const std::vector<int>& languages) {
  std::string out;
  for (size_t i = 0; i < languages.size(); ++i) {
    if (i > 0) out += i + 1 == languages.size() ? " y " : ", ";
    out += Language(languages[i]).name;
  }
  return out;
}

void LanguageRules(const Entry& e, std::vector<Problem>* out) {
  std::vector<std::string_view> codes;
  for (int i = 0; i < kLanguages; ++i)
    codes.push_back(std::string_view(&e.code[kFirstLanguage + i], 1));
  for (const LanguageMark& mark : UnnamedLanguages({e.name, e.purpose, e.purpose1}, codes)) {
    out->push_back({e.line, mark.field,
                    std::string("marcado para ") + mark.name + ", pero «" + mark.name +
                        "» no aparece como palabra en NAME, PURPOSE ni PURPOSE1",
                    true});
  }
  for (int language : NamedLanguages(e.name, e.purpose, e.purpose1, e.code[kSigColumn] == '2')) {
    if (e.Marked(language)) continue;
    const LanguageMark& mark = Language(language);
    out->push_back({e.line, mark.field,
                    std::string("el texto nombra «") + mark.name + "», pero " + mark.field +
                        " no está marcado",
                    true});
  }
  std::vector<int> marked;
  for (int i = 0; i < kLanguages; ++i) {
    if (e.Marked(i)) marked.push_back(i);
  }
  if (!marked.empty() && e.code[kLengColumn] != '1') {
    out->push_back({e.line, "LENG",
                    "marcado para " + Listed(marked) + ", pero LENG no es «1» (la marca Lenguajes)",
                    true});
  }
}

bool IsDosVersion(std::string_view name) {
  for (std::string_view dos : kDosNames) {
    if (!voca::BeginsWith(name, dos)) continue;
    std::string_view rest = name.substr(dos.size());
    if (rest.empty()) return true;
    if (rest.size() < 2 || rest[0] != ' ' || rest[1] < '0' || rest[1] > '9') continue;
    bool number = true;
    for (char c : rest.substr(1)) number = number && ((c >= '0' && c <= '9') || c == '.');
    if (number) return true;
  }
  return false;
}

bool HasWordByte(std::string_view text) {
  for (char c : text) {
    if (IsWordByte(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

// An extension such as ".$$$": a point and one to three other characters.
bool IsExtension(std::string_view name) {
  return name.size() >= 2 && name.size() <= 4 && name[0] == '.' &&
         name.substr(1).find('.') == std::string_view::npos;
}

bool MentionsRegister(std::string_view text) {
  const std::u32string folded = FoldCp437(text);
  return folded.find(U"registro") != std::u32string::npos ||
         folded.find(U"pila") != std::u32string::npos;
}

// Whether the text names the DOS or its DOSKEY, in capitals: "dos" in
// lower case is the number.
bool NamesTheDos(const Entry& e) {
  for (std::string_view text : {e.purpose, e.purpose1}) {
    if (HasWord(text, "DOS", false) || HasWord(text, "DOSKEY", false)) return true;
  }
  return false;
}

void FamilyRules(const Entry& e, const Definition& d, std::vector<Problem>* out) {
  if (IsDosVersion(e.name)) {
    const std::string who = "una versión del DOS", like = ", como MS-DOS";
    Want(e, kDosColumn, '1', who, like, out);
    Want(e, kSigColumn, '2', who, like, out);
    Want(e, kInfoColumn, '1', who, like, out);
  }
  bool is_register = false;
  for (std::string_view r : kRegisters) is_register = is_register || e.name == r;
  if (is_register && !d.meanings.empty() && MentionsRegister(d.meanings[0].text)) {
    const std::string who = "un registro del procesador", like = ", como los demás registros";
    Want(e, kSigColumn, ' ', who, like, out);
    Want(e, kInfoColumn, '0', who, like, out);
  }
  const char sig = e.code[kSigColumn];
  if (!e.name.empty() && !HasWordByte(e.name) && e.name[0] != '$' && !IsExtension(e.name)) {
    Want(e, kSigColumn, '3', "un término hecho sólo de signos", " (Símbolo)", out);
  }
  if (sig == '4') {
    if (e.name.empty() || e.name[0] != '$') {
      out->push_back(
          {e.line, "SIG", "«4» (Meta-Sarta) es sólo para los argumentos $x del PROMPT", true});
    }
    Want(e, kDosColumn, '1', "una Meta-Sarta del PROMPT", " (la marca D.O.S.)", out);
  }
  if (sig == '5') {
    Want(e, kInfoColumn, '0', "una tecla", " (Hardware)", out);
    if (e.code[kDosColumn] == ' ' && NamesTheDos(e)) {
      Want(e, kDosColumn, '1', "una tecla que su ficha explica en el DOS", ", como PLANTILLA", out);
    }
  }
}

// The labels of the DOS's own contexts: a meaning under one of them is a
// term of the DOS, whatever else the entry is.
constexpr std::array<std::string_view, 3> kDosLabels = {"DOS", "Lotes", "CONFIG.SYS"};

// The DOS context label that opens `text` ("DOS:", "Lotes:", "DOS 6:"), or "".
std::string_view DosLabel(std::string_view text) {
  for (std::string_view label : kDosLabels) {
    if (!voca::BeginsWith(text, label)) continue;
    std::string_view rest = text.substr(label.size());
    if (rest.size() > 1 && rest[0] == ' ' && rest[1] >= '0' && rest[1] <= '9') {
      size_t n = 1;
      while (n < rest.size() && ((rest[n] >= '0' && rest[n] <= '9') || rest[n] == '.')) ++n;
      rest.remove_prefix(n);
    }
    if (!rest.empty() && rest[0] == ':') return label;
  }
  return {};
}

// A meaning labelled as the DOS's gives the entry the D.O.S. mark; any of
// its values will do, since an internal or external command has one too.
void DosLabelRules(const Entry& e, const Definition& d, std::vector<Problem>* out) {
  if (e.code[kDosColumn] != ' ') return;
  for (const Meaning& m : d.meanings) {
    const std::string_view label = DosLabel(m.text);
    if (label.empty()) continue;
    out->push_back({e.line, "DOS",
                    "un significado con la etiqueta «" + std::string(label) +
                        ":» es del DOS y lleva su marca («1»); aquí está vacío",
                    true});
    return;
  }
}

// The targets of the references "(ver X)" in `text` that name one term.
std::vector<std::string_view> References(std::string_view text) {
  std::vector<std::string_view> targets;
  constexpr std::string_view kOpen = "(ver ";
  for (size_t at = text.find(kOpen); at != std::string_view::npos; at = text.find(kOpen, at + 1)) {
    const size_t close = text.find(')', at);
    if (close == std::string_view::npos) break;
    const std::string_view target = text.substr(at + kOpen.size(), close - at - kOpen.size());
    if (target.find(" y ") == std::string_view::npos &&
        target.find(',') == std::string_view::npos) {
      targets.push_back(target);
    }
  }
  return targets;
}

// Whether `text` begins with the term `name`, letters folded, as a whole word.
bool BeginsWithTerm(std::string_view text, std::string_view name) {
  const std::u32string t = FoldCp437(text), n = FoldCp437(name);
  if (n.empty() || t.compare(0, n.size(), n) != 0) return false;
  if (t.size() == n.size()) return true;
  const int next = voca::UnicodeToCp437(t[n.size()]);
  return next < 0 || !IsWordByte(static_cast<unsigned char>(next));
}

// An entry that is only another name of an entry carries that entry's
// categories; another name of a DOS command, its DOS and INFO.
void OtherNameRules(const Entry& e, const Definition& d, const EntryIndex& index,
                    std::vector<Problem>* out) {
  std::string whole = std::string(e.purpose) + " " + std::string(e.purpose1);
  const std::vector<std::string_view> all = References(whole);
  if (all.size() == 1 && d.meanings.size() == 1) {
    Entry target;
    if (index.Find(all[0], &target) && target.line != e.line &&
        BeginsWithTerm(d.meanings[0].text, all[0])) {
      const std::string who = "otro nombre de «" + Utf8(all[0]) + "»", like = ", como ése";
      for (int column : {kDosColumn, kInfoColumn, kLengColumn}) {
        Want(e, column, target.code[static_cast<size_t>(column)], who, like, out);
      }
      for (int i = 0; i < kLanguages; ++i) {
        Want(e, kFirstLanguage + i, target.code[static_cast<size_t>(kFirstLanguage + i)], who, like,
             out);
      }
      return;
    }
  }
  for (const Meaning& m : d.meanings) {
    const std::vector<LanguageWord> words = LanguageWords(m.text);
    if (!words.empty() && words[0].begin == 0) continue;  // a language's meaning
    for (std::string_view name : References(m.text)) {
      Entry target;
      if (!index.Find(name, &target) || target.line == e.line) continue;
      const char dos = target.code[kDosColumn];
      if (dos != '2' && dos != '3') continue;
      const std::string who = "otro nombre de la orden «" + Utf8(name) + "»", like = ", como ésa";
      Want(e, kDosColumn, dos, who, like, out);
      Want(e, kInfoColumn, target.code[kInfoColumn], who, like, out);
      return;
    }
  }
}

}  // namespace

void CodeWarnings(const Entry& entry, const Definition& definition, const EntryIndex& index,
                  std::vector<Problem>* out) {
  LanguageRules(entry, out);
  FamilyRules(entry, definition, out);
  DosLabelRules(entry, definition, out);
  OtherNameRules(entry, definition, index, out);
}

}  // namespace vocadb
