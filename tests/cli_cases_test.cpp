// Every message of the command line, checked against expected-output files:
// one file per case and language in tests/cli_cases/LANGUAGE/, run with
// --lang LANGUAGE, so a new case is a new file.
//
// A case file:
//   # what the case shows (any number of comment lines)
//   args: decode {demo} --mode 4 --address 0
//   exit: 2
//   stdout:            (optional: without it standard output is not checked)
//   ...lines...
//   stderr:
//   ...lines...
// {demo} is the demo ROM and {dir} a fresh folder holding the fixture files
// below; a line {usage} in the expected text stands for the usage summary.
// Arguments are separated by single spaces.
//
// UNPACKING_WRITE_CLI_CASES=LANGUAGE writes that language's files from the
// Russian ones, with what the program now prints, for a translator to read
// over; the test then checks nothing of them.
#include <gtest/gtest.h>

#include <QImage>
#include <QTextStream>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/cli.h"
#include "tests/test_support.h"

namespace unpacking {
namespace {

namespace fs = std::filesystem;

struct Case {
  std::string name;
  QStringList args;
  int exit = -1;
  std::optional<std::string> out;
  std::string err;
};

std::string Expand(std::string text, const std::string& dir) {
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"{demo}", UNPACKING_DEMO_ROM}, {"{dir}", dir}})
    for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
  return text;
}

Case ReadCase(const fs::path& path, const std::string& dir, const std::string& usage) {
  Case c;
  c.name = path.stem().string();
  std::istringstream in(testing::ReadFile(path.string()));
  std::string line;
  std::string* section = nullptr;
  std::string out;
  bool hasOut = false;
  while (std::getline(in, line)) {
    if (!section && (line.empty() || line[0] == '#')) continue;
    if (line.rfind("args: ", 0) == 0) {
      for (const QString& arg : QString::fromStdString(Expand(line.substr(6), dir)).split(' ', Qt::SkipEmptyParts)) c.args << arg;
    } else if (line.rfind("exit: ", 0) == 0) {
      c.exit = std::stoi(line.substr(6));
    } else if (line == "stdout:") {
      section = &out;
      hasOut = true;
    } else if (line == "stderr:") {
      section = &c.err;
    } else if (section) {
      *section += line == "{usage}" ? usage : Expand(line, dir) + "\n";
    } else {
      ADD_FAILURE() << path << ": a line outside any section: " << line;
    }
  }
  if (hasOut) c.out = out;
  return c;
}

// The files the cases use.
void MakeFixtures(const std::string& dir) {
  testing::WriteFile(dir + "/empty.bin", testing::Bytes{});
  testing::WriteFile(dir + "/odd.bin", testing::Bytes(20, 0));
  testing::WriteFile(dir + "/big.bin", testing::Bytes(16400, 0));
  testing::WriteFile(dir + "/tiles16.bin", testing::Bytes(16 * 16, 0));
  testing::WriteFile(dir + "/tiles512.bin", testing::Bytes(512 * 16, 0));
  testing::WriteFile(dir + "/noise.bin", testing::RandomBytes(4096, 51));
  testing::WriteFile(dir + "/text.png", std::string("not a picture"));
  testing::WriteFile(dir + "/rom.gbc", testing::ReadFile(UNPACKING_DEMO_ROM));
  fs::create_directory(dir + "/folder");
  QImage clear(16, 16, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  clear.save(QString::fromStdString(dir + "/clear.png"));
  QImage colours(16, 16, QImage::Format_RGB32);  // five colours
  colours.fill(qRgb(10, 200, 30));
  for (int k = 1; k <= 4; ++k) colours.setPixel(k, 2, qRgb(40 * k, 10, 10));
  colours.save(QString::fromStdString(dir + "/colours.png"));
}

struct Ran {
  int status = 0;
  std::string out, err;
};

Ran RunArgs(const QStringList& args) {
  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  Ran ran;
  ran.status = RunCli(QStringList{"unpacking-cli"} + args, outStream, errStream);
  outStream.flush();
  errStream.flush();
  ran.out = out.toStdString();
  ran.err = err.toStdString();
  return ran;
}

// The usage summary in `language`, as every usage error ends.
std::string Usage(const QString& language) {
  const std::string err = RunArgs({"--lang", language}).err;
  return err.substr(err.find('\n') + 1);
}

std::vector<fs::path> CaseFiles(const std::string& language) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(UNPACKING_CLI_CASES) / language))
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The expected text of `ran` back in a case file's form.
std::string CaseText(std::string text, const std::string& dir, const std::string& usage) {
  for (const auto& [value, key] : {std::pair<std::string, std::string>{dir, "{dir}"}, {UNPACKING_DEMO_ROM, "{demo}"}})
    for (std::size_t at; (at = text.find(value)) != std::string::npos;) text.replace(at, value.size(), key);
  for (std::size_t at; (at = text.find(usage)) != std::string::npos;) text.replace(at, usage.size(), "{usage}\n");
  return text;
}

void WriteCases(const std::string& language) {
  const std::string usage = Usage(QString::fromStdString(language));
  fs::create_directories(fs::path(UNPACKING_CLI_CASES) / language);
  for (const fs::path& file : CaseFiles("ru")) {
    testing::TempDir dir;
    MakeFixtures(dir.path());
    std::istringstream in(testing::ReadFile(file.string()));
    std::string header, line;
    bool checksOut = false;
    while (std::getline(in, line) && line != "stdout:" && line != "stderr:") header += line + "\n";
    checksOut = line == "stdout:";
    const Case c = ReadCase(file, dir.path(), usage);
    const Ran ran = RunArgs(QStringList{"--lang", QString::fromStdString(language)} + c.args);
    std::string text = header;
    if (checksOut) text += "stdout:\n" + CaseText(ran.out, dir.path(), usage);
    text += "stderr:\n" + CaseText(ran.err, dir.path(), usage);
    testing::WriteFile((fs::path(UNPACKING_CLI_CASES) / language / file.filename()).string(), text);
  }
}

class CliCasesTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CliCasesTest, EveryCaseFileHolds) {
  const std::string language = GetParam();
  if (const char* write = std::getenv("UNPACKING_WRITE_CLI_CASES"); write && language == write) {
    WriteCases(language);
    GTEST_SKIP() << "wrote the cases of " << language;
  }
  const std::string usage = Usage(QString::fromStdString(language));
  const std::vector<fs::path> files = CaseFiles(language);
  // Every case exists in every language.
  ASSERT_EQ(files.size(), CaseFiles("ru").size());
  for (const fs::path& file : files) {
    testing::TempDir dir;
    MakeFixtures(dir.path());
    const Case c = ReadCase(file, dir.path(), usage);
    const Ran ran = RunArgs(QStringList{"--lang", QString::fromStdString(language)} + c.args);
    EXPECT_EQ(ran.status, c.exit) << c.name;
    EXPECT_EQ(ran.err, c.err) << c.name;
    if (c.out) {
      EXPECT_EQ(ran.out, *c.out) << c.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, CliCasesTest, ::testing::Values("ru", "en"));

}  // namespace
}  // namespace unpacking
