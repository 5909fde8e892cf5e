// The pages a reader meets, read as the tests hold them to the program: the
// README, the manual and the Windows archive's page.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

/// `text` without the spaces that end its lines, the last one too.
std::string WithoutTrailingSpaces(const std::string& text);
