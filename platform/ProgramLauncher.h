#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Starts a command line without a shell: the program and its arguments are split with the
// shell's quoting rules, the program searched on PATH when it names no directory, and it is
// started detached, in a session of its own, so that it outlives us and leaves no zombie.
class ProgramLauncher {
public:
    // Words by the shell's rules, without expansions: whitespace separates words; a backslash
    // outside quotes takes the next character literally (a backslash-newline is removed, a
    // trailing backslash is itself); '...' is literal; "..." is literal except that a backslash
    // escapes $ ` " \ and newline. '' and "" are empty words. Nothing on an unbalanced quote.
    static std::optional<std::vector<std::string>> SplitCommandLine(std::string_view commandLine);

    // Text that SplitCommandLine reads back as exactly this text, and that joins with a quoted
    // neighbour into one word: itself when it holds nothing special, else single-quoted
    // ('\'' for a quote). A chosen file "/My Tools/run" must not fall apart at its blank.
    static std::string QuoteWord(std::string_view text);

    // The program file a word names: itself when it holds a '/', otherwise the first
    // executable regular file of that name on PATH. Nothing when there is none.
    static std::optional<std::string> FindProgram(const std::string& name);

    // True only when the program has actually been started (its exec succeeded); otherwise
    // false at once, with the reason in `reason`. stdin is /dev/null, stdout and stderr ours.
    static bool Start(std::string_view commandLine, std::string& reason);
};
