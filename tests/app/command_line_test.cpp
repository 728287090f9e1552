/*
 * Runs the client's command-line answering against small argument lists and checks the exit code
 * and the printed text. Help and version questions must give code 0 and their text, while other
 * arguments must give no code and print nothing.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Answer {
  std::optional<int> code;
  std::string text;
};

Answer Ask(std::vector<const char*> args) {
  // The program's own name has to fill argv[0], ahead of the real arguments.
  args.insert(args.begin(), "qveclient");
  std::FILE* out = std::tmpfile();
  Answer answer;
  answer.code = AnswerCommandLine(static_cast<int>(args.size()), args.data(), out);
  // C requires repositioning between writing a stream and reading it back.
  std::rewind(out);
  char buffer[2048];
  std::size_t n = std::fread(buffer, 1, sizeof buffer, out);
  answer.text.assign(buffer, n);
  std::fclose(out);
  return answer;
}

TEST(ClientCommandLine, HelpAndVersionAnswerTheRestIsLeftAlone) {
  EXPECT_EQ(Ask({"--version"}).code, 0);
  EXPECT_EQ(Ask({"--version"}).text.rfind("qveclient ", 0), 0u);
  EXPECT_EQ(Ask({"--unknown", "--help"}).code, 0);
  EXPECT_EQ(Ask({"-h"}).text.rfind("Usage: qveclient", 0), 0u);
  EXPECT_EQ(Ask({"--version", "--help"}).text.rfind("qveclient ", 0), 0u) << "the first question is answered";

  for (std::vector<const char*> ignored : {std::vector<const char*>{}, {"--fullscreen"}, {"url", "-x"}, {"--", "--help"},
                                           {"--versions"}, {"-help"}}) {
    const Answer answer = Ask(ignored);
    EXPECT_FALSE(answer.code.has_value()) << (ignored.empty() ? "" : ignored.back());
    EXPECT_EQ(answer.text, "");
  }
}

}  // namespace
