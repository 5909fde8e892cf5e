// The pages a reader meets, read as the tests hold them to the program: the
// README, the manual, the archives' pages and the others.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

/// A page a reader meets, by the name its tests go by.
struct Page {
  const char* name;
  std::function<std::string()> text;
};

inline void PrintTo(const Page& page, std::ostream* os) { *os << page.name; }

/// A page of the source tree, such as "README.md", by the name its tests go by.
Page SourcePage(const char* name, const std::string& file);

/// One line the user types in a session, without its Enter.
struct TypedLine {
  std::size_t at;    ///< Where it starts on the screen.
  std::string keys;  ///< What is typed.
};

/// The session a page shows: a run at a terminal, the answers echoed.
struct Session {
  /// The lines as the page shows them, each ended by "\n", without the
  /// spaces that end some of them or the page's indentation.
  std::string screen;
  /// The lines typed, in order: the rest of a prompt's line, and the lines
  /// after the instruction up to the empty line that starts the listing.
  std::vector<TypedLine> answers;
  /// The typed lines, each with its Enter, and the Enter the program waits
  /// for at the end.
  std::string input;
  /// What the program writes for `input` when nothing echoes it: the screen
  /// without the answers, lines ended by CR LF.
  std::string output;
};

/// The session in `page`: the block of lines from one that begins with the
/// row prompt and is followed by the column prompt, as long as lines are
/// empty or indented as that one is.
/// Its `screen` is empty where the page shows none.
Session FindSession(const std::string& page);

/// The path of a file of the source tree, such as "README.md".
std::string SourceFile(const std::string& name);

/// The manual page rendered as plain text, on lines long enough that no
/// paragraph is broken; "" where groff was not found when configuring.
std::string RenderedManual();

/// The lines of `text`, each without its line end (LF or CR LF).
std::vector<std::string> Lines(const std::string& text);

/// `text` without the spaces that end its lines, the last one too.
std::string WithoutTrailingSpaces(const std::string& text);
