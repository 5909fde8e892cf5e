#include "pages.h"

#include <cstdio>
#include <sstream>
#include <string_view>

#include "process.h"

Page SourcePage(const char* name, const std::string& file) {
  // The file is read at each call of `text`, not here; the lambda keeps its own copy of the path.
  return Page{name, [file] { return ReadFile(SourceFile(file)); }};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

Session FindSession(const std::string& page) {
  // Stripping first makes lines of spaces only empty, so they do not end the block below.
  const std::vector<std::string> lines = Lines(WithoutTrailingSpaces(page));
  std::size_t first = 0;
  std::string indent;
  // Where the row prompt is followed by the column prompt: a page may name
  // a prompt on its own elsewhere.
  for (; first + 1 < lines.size(); ++first) {
    const std::size_t text = lines[first].find_first_not_of(' ');
    if (text == std::string::npos) continue;
    indent = lines[first].substr(0, text);
    if (lines[first].substr(text).starts_with(kRowPrompt) &&
        lines[first + 1].starts_with(indent + kColumnPrompt)) {
      break;
    }
  }
  // Also catches pages of fewer than two lines, where the loop never runs.
  if (first + 1 >= lines.size()) return Session{};
  std::vector<std::string> block;
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!line.empty() && !line.starts_with(indent)) break;
    block.push_back(line.empty() ? line : line.substr(indent.size()));
  }
  while (!block.empty() && block.back().empty()) block.pop_back();

  Session session;
  bool values = false;  // typed lines of values follow the instruction
  for (const std::string& line : block) {
    std::string prompt;
    for (const std::string& p : {kRowPrompt, kColumnPrompt, kFillPrompt}) {
      if (line.starts_with(p)) prompt = p;
    }
    if (!prompt.empty()) {
      // `screen` does not hold this line yet, so its size is the line's start.
      session.answers.push_back(
          {session.screen.size() + prompt.size(), line.substr(prompt.size())});
      // No line end here: the Enter is typed, so it belongs to `input`.
      session.output += prompt;
    } else if (values && !line.empty()) {
      session.answers.push_back({session.screen.size(), line});
    } else {
      // The empty line after the values also lands here and resets the flag.
      values = line == kInstructionText;
      session.output += line + "\r\n";
    }
    session.screen += line + "\n";
  }
  for (const TypedLine& answer : session.answers) session.input += answer.keys + "\n";
  if (!session.screen.empty()) session.input += "\n";
  return session;
}

std::string SourceFile(const std::string& name) {
  return std::string(MATRIX_SOURCE_DIR) + "/" + name;
}

#ifdef MATRIX_GROFF
namespace {

/// `word` in single quotes, each of its own written '\'', for the shell to
/// read back as it is: the build folder's path may hold a quote or a dollar.
std::string ShellQuoted(std::string_view word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace
#endif

std::string RenderedManual() {
#ifdef MATRIX_GROFF
  // Plain ASCII, so that quotes and minus signs read as typed; no bold or
  // underlining by overstrike.
  const std::string command = ShellQuoted(MATRIX_GROFF) + " -man -Tascii -P-cbou -rLL=2000n " +
                              ShellQuoted(MATRIX_MANUAL_PAGE) + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  return text;
#else
  return "";
#endif
}

std::string WithoutTrailingSpaces(const std::string& text) {
  std::string result;
  std::size_t spaces = 0;
  for (const char c : text) {
    if (c == ' ') {
      ++spaces;
      continue;
    }
    // Held-back spaces are written only before another character: "a  b \n" gives "a  b\n".
    if (c != '\r' && c != '\n') result.append(spaces, ' ');
    spaces = 0;
    result += c;
  }
  return result;
}
