// The language of the texts: picked from the locale or --lang, counts in
// their plural forms, and arguments filled in without being read again.
#include <gtest/gtest.h>

#include <QProcess>

#include "core/messages.h"
#include "tests/cli_run.h"
#include "tests/test_support.h"
#include "core/text.h"
#include "view/translation.h"

namespace unpacking {
namespace {

// Tests the language rules at two levels. The counting, filling and locale-choosing functions are
// called directly against tables of inputs and expected results; the program itself is then run
// with chosen environment variables or --lang, and its output is searched for phrases in the
// expected language. The language in use and the process's environment outlive a test, so the
// tests that change them put them back: the fixture in TearDown, the others in their last line.
class PluralTest : public ::testing::Test {
 protected:
  void TearDown() override { UseLanguage(Language::kRussian); }
};

// Russian goes by the last digits: 1 takes one form, 2 to 4 a second, the rest a third, except
// that 11 to 14 take the third too. So 21 reads like 1, 111 like 11, and 1152 like 2. Bytes look
// the same for 1 and 5 ("байт"), so it is the tile column that tells those two forms apart.
TEST_F(PluralTest, CountsTakeTheirLanguagesForms) {
  const struct {
    Language language;
    std::int64_t n;
    const char* bytes;
    const char* tiles;
  } cases[] = {
      {Language::kRussian, 0, "0 байт", "0 тайлов"},      {Language::kRussian, 1, "1 байт", "1 тайл"},
      {Language::kRussian, 2, "2 байта", "2 тайла"},      {Language::kRussian, 4, "4 байта", "4 тайла"},
      {Language::kRussian, 5, "5 байт", "5 тайлов"},      {Language::kRussian, 11, "11 байт", "11 тайлов"},
      {Language::kRussian, 12, "12 байт", "12 тайлов"},   {Language::kRussian, 21, "21 байт", "21 тайл"},
      {Language::kRussian, 22, "22 байта", "22 тайла"},   {Language::kRussian, 111, "111 байт", "111 тайлов"},
      {Language::kRussian, 1152, "1152 байта", "1152 тайла"},
      {Language::kEnglish, 0, "0 bytes", "0 tiles"},      {Language::kEnglish, 1, "1 byte", "1 tile"},
      {Language::kEnglish, 2, "2 bytes", "2 tiles"},      {Language::kEnglish, 21, "21 bytes", "21 tiles"},
  };
  for (const auto& c : cases) {
    UseLanguage(c.language);
    EXPECT_EQ(ByteCount(c.n), c.bytes);
    EXPECT_EQ(TileCount(c.n), c.tiles);
  }
}

// The pattern has to be filled in one scan. Replacing %1 first and then %2 in the result would
// turn "%1 and %2" with "%2" and "x" into "x and x".
TEST(FillTest, FillsEachPlaceOnceAndLeavesTheRest) {
  const struct {
    const char* pattern;
    std::vector<std::string> args;
    const char* filled;
  } cases[] = {
      {"Адрес %1 вне рома (последний адрес %2)", {"h7FFFFF", "h3FFFFF"}, "Адрес h7FFFFF вне рома (последний адрес h3FFFFF)"},
      {"%2 before %1", {"a", "b"}, "b before a"},
      {"%1 × %1", {"8"}, "8 × 8"},
      // An argument holding a place of its own stays as it is.
      {"%1 and %2", {"%2", "x"}, "%2 and x"},
      // A place without an argument, a lone %, and %n are left alone.
      {"%1 %3 100% %n", {"a", "b"}, "a %3 100% %n"},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    std::string filled;
    // The arguments are written out as a braced list in each call, so the vector is unpacked by
    // its size. The default branch passes two; a row with three would need a case of its own.
    switch (c.args.size()) {
      case 0: filled = Fill(c.pattern, {}); break;
      case 1: filled = Fill(c.pattern, {c.args[0]}); break;
      default: filled = Fill(c.pattern, {c.args[0], c.args[1]}); break;
    }
    EXPECT_EQ(filled, c.filled) << c.pattern;
  }
}

// The list is in order of preference: "de-DE" is passed over for "en-US", while "uk-UA", "ru-RU",
// "en" stops at Russian before English is reached. The region, its separator and the letter case
// make no difference.
TEST(LanguageTest, TheFirstLanguageSpokenWinsAndRussianIsTheDefault) {
  const struct {
    QStringList ui;
    Language expected;
  } cases[] = {
      {{"en-US", "en"}, Language::kEnglish}, {{"ru-RU"}, Language::kRussian}, {{"en_GB"}, Language::kEnglish},
      {{"de-DE", "en-US"}, Language::kEnglish}, {{"de-DE", "de"}, Language::kRussian}, {{"C"}, Language::kRussian},
      {{}, Language::kRussian}, {{"EN"}, Language::kEnglish}, {{"uk-UA", "ru-RU", "en"}, Language::kRussian},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageOf(c.ui), c.expected) << c.ui.join(',').toStdString();
}

// The real program, under the variables a system sets.
TEST(LanguageTest, TheProgramFollowsTheLocaleUnlessToldOtherwise) {
  const QString english = "One decode pass:", russian = "Один проход распаковки:";
  const struct {
    std::vector<std::pair<QString, QString>> env;
    QStringList extra;
    QString expected;
  } cases[] = {
      {{{"LANG", "en_US.UTF-8"}}, {}, english},
      {{{"LANG", "ru_RU.UTF-8"}}, {}, russian},
      {{{"LANG", "de_DE.UTF-8"}}, {}, russian},
      {{{"LANG", "C"}}, {}, russian},
      {{}, {}, russian},
      {{{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, {}, english},
      {{{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, {}, english},
      {{{"LANG", "en_US.UTF-8"}}, {"--lang", "ru"}, russian},
      {{{"LANG", "ru_RU.UTF-8"}}, {"--lang=en"}, english},
  };
  for (const auto& c : cases) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Cleared before the row's own values go in, so the machine's locale cannot decide a row and
    // the row without variables really has none. In the other order the row's values would be
    // erased.
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) env.remove(name);
    for (const auto& [name, value] : c.env) env.insert(name, value);
    QProcess cli;
    cli.setProcessEnvironment(env);
    // The extra arguments come after --help, so --lang has to count even when it follows the
    // request for help.
    cli.start(UNPACKING_CLI_PATH, QStringList{"decode", "--help"} + c.extra);
    ASSERT_TRUE(cli.waitForFinished(30000));
    const QString help = QString::fromUtf8(cli.readAllStandardOutput());
    EXPECT_TRUE(help.contains(c.expected)) << c.extra.join(' ').toStdString() << "\n" << help.toStdString();
  }
  // A language it does not speak is a usage error, said in the system's.
  QProcess cli;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LANG", "en_US.UTF-8");
  env.remove("LC_ALL");
  cli.setProcessEnvironment(env);
  cli.start(UNPACKING_CLI_PATH, {"decode", "--lang", "fr"});
  ASSERT_TRUE(cli.waitForFinished(30000));
  EXPECT_EQ(cli.exitCode(), 2);
  // Holds the message to be the first thing on the error stream, with nothing printed ahead of it.
  EXPECT_TRUE(cli.readAllStandardError().startsWith("The language must be ru or en.\n"));
}

// A LANGUAGE that is no language (bytes that are no text) is passed over,
// not taken for one the program does not speak: LANG still counts.
TEST(LanguageTest, AGarbledLanguageVariableIsPassedOver) {
  testing::TempDir dir;
  const struct {
    const char* language;
    const char* lang;
    const char* expected;
  } cases[] = {
      {"\xff\xfe", "en_US.UTF-8", "One decode pass:"},
      {"en", "ru_RU.UTF-8", "One decode pass:"},
      {"de:ru", "en_US.UTF-8", "Один проход распаковки"},
  };
  for (const auto& c : cases) {
    // setenv takes the bytes as they are; QProcessEnvironment holds QStrings, which cannot be
    // relied on to carry \xff\xfe unchanged. The program started below inherits them from this
    // process.
    setenv("LANGUAGE", c.language, 1);
    setenv("LANG", c.lang, 1);
    // Both outrank LANG, so either one left set would hide the row's value.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    testing::RunProcess(UNPACKING_CLI_PATH, {"decode", "--help"}, {dir.File("out.txt"), "/dev/null"});
    EXPECT_NE(testing::ReadFile(dir.File("out.txt")).find(c.expected), std::string::npos) << c.language;
  }
  testing::UseNeutralLocale();
}

// What extract writes for a reader: its report and its page.
TEST(LanguageTest, ExtractsPageIsInTheLanguage) {
  const struct {
    const char* language;
    const char* report;
    std::vector<std::string> onPage;
  } cases[] = {
      {"ru", "3 картинки в ", {"<html lang=\"ru\">", "<title>Графика demo.gbc</title>", "<p>3 картинки. Порядок:",
                                "· режим 2 · 256 тайлов · 492 байта · уверенность"}},
      {"en", "3 pictures in ", {"<html lang=\"en\">", "<title>Graphics of demo.gbc</title>", "<p>3 pictures. Order:",
                                "· mode 2 · 256 tiles · 492 bytes · confidence"}},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    const QString out = QString::fromStdString(dir.File("graphics"));
    const CliRun run = Cli({"--lang", c.language, "extract", UNPACKING_DEMO_ROM, "--output", out});
    ASSERT_EQ(run.status, 0) << run.err;
    // The whole output is compared, so the report must name the folder exactly as it was given and
    // print nothing else.
    EXPECT_EQ(run.out, c.report + out.toStdString() + "\n");
    const std::string page = testing::ReadFile(dir.File("graphics/index.html"));
    for (const std::string& text : c.onPage) EXPECT_NE(page.find(text), std::string::npos) << c.language << ": " << text;
  }
  UseLanguage(Language::kRussian);
}

}  // namespace
}  // namespace unpacking
