#include "labels.h"

#include <string_view>

namespace vocadb {
namespace {

// The card's labels that written Spanish accents.
constexpr std::pair<std::string_view, std::string_view> kSpelled[] = {
    {"Simbolo", "Símbolo"},
    {"Informatica", "Informática"},
    {"Comandos de Aplicacion", "Comandos de Aplicación"},
};

std::string Spelled(std::string label) {
  for (const auto& [screen, written] : kSpelled) {
    if (label == screen) return std::string(written);
  }
  return label;
}

}  // namespace

std::string KindName(const voca::TermRecord& term) {
  const std::string label = voca::KindLabel(term.SIG);
  return label.empty() ? label : Spelled(label.substr(1, label.size() - 2));
}

std::vector<std::string> CategoryNames(const voca::TermRecord& term) {
  std::vector<std::string> names;
  for (const std::string& label : voca::LitCategories(term)) names.push_back(Spelled(label));
  return names;
}

std::string CategoryList(const voca::TermRecord& term) {
  std::string out;
  for (const std::string& name : CategoryNames(term)) out += (out.empty() ? "" : ", ") + name;
  return out;
}

}  // namespace vocadb
