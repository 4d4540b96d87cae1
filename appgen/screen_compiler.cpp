// Build tool: turns the screen scripts of appgen/screens/ into C++ data.
//
//   screen_compiler OUT.cpp OUT.h SCRIPT...
//
// Each script file NAME.scr becomes `extern const appgen::Script kNAME;`
// (NAME in UpperCamelCase, e.g. title_screen.scr -> kTitleScreen). A script
// that does not parse stops the build with the file, line and reason.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "script_parser.h"

namespace {

std::string SymbolFor(const std::string& path) {
  std::string stem = path.substr(path.find_last_of('/') + 1);
  stem = stem.substr(0, stem.find('.'));
  std::string symbol = "k";
  bool upper = true;
  for (char c : stem) {
    if (c == '_' || c == '-') {
      upper = true;
      continue;
    }
    symbol += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return symbol;
}

// A C++ string literal for code page 437 bytes; every byte that is not a
// plain letter, digit or blank becomes a three-digit octal escape, which
// cannot run into the character after it.
std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    auto value = static_cast<unsigned char>(c);
    if (std::isalnum(value) || value == ' ') {
      out += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", value);
      out += escape;
    }
  }
  return out + "\"";
}

std::string Part(const std::optional<int>& part) {
  return part ? std::to_string(*part) : std::string("{}");
}

// The operation as a C++ initialiser of its StoredOp alternative; a text
// item's bytes go to the end of `characters`, the script's one array.
std::string Initialiser(const appgen::ParsedOp& op, std::string& characters) {
  using namespace appgen;
  return std::visit(
      Overloaded{
          [](const SetColourOp& colour) {
            return "SetColourOp{" + Part(colour.foreground) + ", " + Part(colour.background) + "}";
          },
          [](const MoveOp& move) {
            return "MoveOp{" + std::to_string(move.row) + ", " + std::to_string(move.column) + "}";
          },
          [&](const ParsedTextOp& item) {
            std::string place = "StoredTextOp{" + std::to_string(characters.size()) + ", " +
                                std::to_string(item.text.size()) + "}";
            characters += item.text;
            return place;
          },
          [](ClearOp) { return std::string("ClearOp{}"); },
          [](ResetTextModeOp) { return std::string("ResetTextModeOp{}"); },
          [](const CursorOp& cursor) {
            return std::string(cursor.shown ? "CursorOp{true}" : "CursorOp{false}");
          },
          [](WaitKeyOp) { return std::string("WaitKeyOp{}"); },
      },
      op);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: screen_compiler OUT.cpp OUT.h SCRIPT...\n";
    return 2;
  }
  std::ostringstream source, header;
  header
      << "// Generated from appgen/screens; do not edit.\n#pragma once\n#include \"script.h\"\n\n"
         "namespace appgen::screens {\n";
  source << "// Generated from appgen/screens; do not edit.\n#include \"screens.h\"\n\n"
            "namespace appgen::screens {\n";
  for (int i = 3; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    if (!file) {
      std::cerr << argv[i] << ": cannot read the script\n";
      return 1;
    }
    auto parsed = appgen::ParseScript(text.str());
    if (auto* error = std::get_if<appgen::ParseError>(&parsed)) {
      std::cerr << argv[i] << ":" << error->line << ": " << error->message << "\n";
      return 1;
    }
    std::string symbol = SymbolFor(argv[i]);
    std::string characters;
    header << "extern const Script " << symbol << ";\n";
    source << "static constexpr StoredOp " << symbol << "Ops[] = {\n";
    for (const auto& op : std::get<std::vector<appgen::ParsedOp>>(parsed))
      source << "    " << Initialiser(op, characters) << ",\n";
    if (characters.size() > std::numeric_limits<std::uint16_t>::max()) {
      std::cerr << argv[i] << ": more text than one script can hold\n";
      return 1;
    }
    source << "};\nstatic constexpr char " << symbol << "Characters[] = " << Literal(characters)
           << ";\nconstinit const Script " << symbol << "{" << symbol << "Ops, {" << symbol << "Characters, "
           << characters.size() << "}};\n";
  }
  header << "}  // namespace appgen::screens\n";
  source << "}  // namespace appgen::screens\n";
  for (auto [path, text] : {std::pair(argv[1], source.str()), std::pair(argv[2], header.str())}) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) {
      std::cerr << path << ": cannot write the generated code\n";
      return 1;
    }
  }
  return 0;
}
