// The flags every program shares: --help and --version found wherever they
// stand, values taken out of argv, and what is left checked for unknown flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CommandLine.h"

namespace {

// An argv of `arguments` after the program's name, kept alive with its strings.
struct Arguments {
    // The name goes in before any pointer is taken: inserting moves the strings, and a short
    // string's characters move with it, so earlier pointers would dangle. An empty argument still
    // gets a valid pointer, to its terminator.
    explicit Arguments(std::vector<std::string> given) : strings(std::move(given)) {
        strings.insert(strings.begin(), "program");
        for (std::string& s : strings) pointers.push_back(&s[0]);
        // Ends the array as main's argv ends; count() leaves it out.
        pointers.push_back(nullptr);
    }
    int count() const { return static_cast<int>(strings.size()); }
    char** argv() { return pointers.data(); }
    std::vector<std::string> strings;
    std::vector<char*> pointers;
};

TEST(CommandLine, HelpOrVersionIsAnsweredWhereverItStandsTheFirstOfThemCounting) {
    // The empty case still passes an argc of 1, the program's name alone. The last case holds near
    // misses, so a match on a prefix or on a single dash would fail it.
    const struct {
        std::vector<std::string> arguments;
        CommandLine::Asked asked;
    } cases[] = {
        {{}, CommandLine::Asked::Nothing},
        {{"gamma/level01.lvl"}, CommandLine::Asked::Nothing},
        {{"--help"}, CommandLine::Asked::Help},
        {{"-h"}, CommandLine::Asked::Help},
        {{"--version"}, CommandLine::Asked::Version},
        {{"my.lvl", "--help"}, CommandLine::Asked::Help},
        {{"--data", "mine", "my.lvl", "--version"}, CommandLine::Asked::Version},
        {{"--version", "--help"}, CommandLine::Asked::Version},
        {{"--helpful", "-help", "--versions"}, CommandLine::Asked::Nothing},
    };
    for (const auto& c : cases) {
        Arguments arguments(c.arguments);
        std::string line;
        for (const std::string& a : c.arguments) line += " " + a;
        EXPECT_EQ(CommandLine::asked(arguments.count(), arguments.argv()), c.asked) << line;
    }
}

TEST(CommandLine, AValueIsTakenOutAndWhatIsLeftShowsAnUnknownFlag) {
    // Five entries with the name. Taking out --data and its value leaves three: my.lvl stays at 1
    // and --fast moves from 4 to 2.
    Arguments arguments({"my.lvl", "--data", "mine", "--fast"});
    // A variable of its own, since takeValue lowers it while count() would go on answering 5.
    int argc = arguments.count();
    std::string value, error;
    ASSERT_TRUE(CommandLine::takeValue(argc, arguments.argv(), "--data", "a folder", value, error)) << error;
    EXPECT_EQ(value, "mine");
    ASSERT_EQ(argc, 3);
    EXPECT_STREQ(arguments.argv()[1], "my.lvl");
    EXPECT_EQ(CommandLine::unknownFlag(argc, arguments.argv()), "--fast");

    // A missing value and an empty one give the same message, built from the flag and the "a
    // folder" passed in. A second --data is refused, even with a good value.
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } faults[] = {
        {{"--data"}, "--data wants a folder"},
        {{"--data", ""}, "--data wants a folder"},
        {{"--data", "a", "--data", "b"}, "--data given twice"},
    };
    for (const auto& f : faults) {
        Arguments wrong(f.arguments);
        int count = wrong.count();
        EXPECT_FALSE(CommandLine::takeValue(count, wrong.argv(), "--data", "a folder", value, error)) << f.error;
        EXPECT_EQ(error, f.error);
    }
}

}  // namespace
