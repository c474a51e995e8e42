// unpacking-cli under hostile input: outputs that would destroy an input,
// commands that fail part way, names and numbers made to mislead, pipes and
// closed descriptors. Nothing is lost, and a failure is never reported as
// success.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QTextStream>
#include <atomic>
#include <filesystem>
#include <thread>

#include "tests/cli_run.h"
#include "engine/patch.h"
#include "tests/test_support.h"

namespace unpacking {
namespace {

using testing::Bytes;
using testing::TempDir;

testing::ProcessRun Process(const std::vector<std::string>& args, const testing::ProcessOptions& options) {
  return testing::RunProcess(UNPACKING_CLI_PATH, args, options);
}

class NothingLostTest : public ::testing::Test {
 protected:
  TempDir dir;
  const std::string demo = testing::ReadFile(UNPACKING_DEMO_ROM);
  QString Path(const std::string& name) const { return QString::fromStdString(dir.File(name)); }
};

// extract never replaces its own ROM, whatever name of its outputs the ROM
// has in the folder, even with --force.
TEST_F(NothingLostTest, ExtractNeverWritesOverItsRom) {
  for (const std::string name : {"index.json", "index.html", "h010000-m2-256.png"}) {
    std::filesystem::create_directory(dir.File("out"));
    testing::WriteFile(dir.File("out/" + name), demo);
    const CliRun run = Cli({"extract", Path("out/" + name), "--output", Path("out"), "--force"});
    EXPECT_EQ(run.status, 2) << name;
    EXPECT_EQ(run.err.rfind("Выходной файл должен быть другим файлом", 0), 0u) << run.err;
    EXPECT_EQ(testing::ReadFile(dir.File("out/" + name)), demo) << name;
    EXPECT_EQ(std::filesystem::directory_iterator(dir.File("out"))->path().filename(), name);
    std::filesystem::remove_all(dir.File("out"));
  }
}

// Two outputs of one command that name one file, however spelled.
TEST_F(NothingLostTest, TwoOutputsOfOneFileAreRefused) {
  const CliRun decode = Cli({"decode", UNPACKING_DEMO_ROM, "--mode", "1", "--address", "0", "--output", Path("x"),
                          "--png", QString::fromStdString(dir.path() + "/./x")});
  EXPECT_EQ(decode.status, 2);
  EXPECT_EQ(decode.err.rfind("Байты (--output) и картинка (--png) должны быть разными файлами.", 0), 0u);
  EXPECT_TRUE(dir.Entries().empty());
}

// A command that fails part way leaves none of its outputs: not the new ROM
// when its patch cannot be written, not one picture of extract when its
// index cannot be, nor the folder extract made.
TEST_F(NothingLostTest, FailedCommandsLeaveNoOutputs) {
  testing::WriteFile(dir.File("tiles.bin"), Bytes(4096, 0));
  const CliRun insert = Cli({"insert", UNPACKING_DEMO_ROM, "--mode", "1", "--address", "0", "--tiles",
                          Path("tiles.bin"), "--old-tiles", "256", "--output", Path("new.gbc"), "--patch",
                          Path("missing/p.bps")});
  EXPECT_EQ(insert.status, 1);
  EXPECT_EQ(insert.err, "Invalid filename.\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"tiles.bin"});

  // The third picture or the index runs into the limit.
  const testing::ProcessRun limited =
      Process({"extract", UNPACKING_DEMO_ROM, "--output", dir.File("graphics")},
              {"/dev/null", dir.File("err.txt"), 1000});
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.err, "Disk full.\n");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"err.txt", "tiles.bin"}));

  // Into a folder of earlier work whose index.json is a folder.
  std::filesystem::create_directories(dir.File("old/index.json"));
  testing::WriteFile(dir.File("old/notes.txt"), std::string("mine"));
  const CliRun extract = Cli({"extract", UNPACKING_DEMO_ROM, "--output", Path("old"), "--force"});
  EXPECT_EQ(extract.status, 1);
  EXPECT_EQ(extract.err, "File access denied.\n");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("old")))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"index.json", "notes.txt"}));
}

// A confidence is a number from 0 to 1: not NaN, not infinite.
TEST_F(NothingLostTest, ConfidenceOutsideZeroToOneIsAUsageError) {
  for (const char* value : {"nan", "NaN", "inf", "-inf", "-0.1", "1.5", "", "0.5x"}) {
    for (const char* command : {"scan", "extract"}) {
      QStringList args{command, UNPACKING_DEMO_ROM, "--min-confidence", value};
      if (QString(command) == "extract") args << "--output" << Path("out");
      const CliRun run = Cli(args);
      EXPECT_EQ(run.status, 2) << command << " " << value;
      EXPECT_EQ(run.err.rfind("Уверенность должна быть числом от 0 до 1.", 0), 0u) << run.err;
    }
  }
  EXPECT_TRUE(dir.Entries().empty());
}

// Names that are not UTF-8 and links that lead nowhere, as folders and
// inputs of the real program.
TEST_F(NothingLostTest, RawNamesAndDanglingLinks) {
  const std::string folder = dir.File("graphics\xff\xfe");
  std::filesystem::create_directory(folder);
  const testing::ProcessRun extract =
      Process({"extract", UNPACKING_DEMO_ROM, "--output", folder}, {"/dev/null", dir.File("err.txt")});
  EXPECT_EQ(extract.status, 0) << extract.err;
  EXPECT_TRUE(testing::FileExists(folder + "/index.html"));

  symlink(dir.File("nowhere").c_str(), dir.File("link").c_str());
  const CliRun dangling = Cli({"extract", UNPACKING_DEMO_ROM, "--output", Path("link")});
  EXPECT_EQ(dangling.status, 1);
  EXPECT_EQ(dangling.err, "Ссылка ведёт на то, чего нет.\n");

  // Too large an input under such a name is told by its size.
  const std::string big = dir.File("big\xff.bin");
  testing::WriteFile(big, Bytes(20000, 1));
  const testing::ProcessRun pack =
      Process({"pack", "--mode", "1", big, "--output", dir.File("out.bin")}, {"/dev/null", dir.File("err.txt")});
  EXPECT_EQ(pack.status, 1);
  EXPECT_EQ(pack.err, "В режимах 1 и 2 сжимается не больше 16384 байт, а дано 20000.\n");
}

// The extract page names the ROM as it is, whatever it holds: "%1" stays
// "%1", markup stays text, and every picture is in its own card.
TEST_F(NothingLostTest, ExtractPageTakesAnyRomName) {
  const std::string name = "rom %1 %2 %3 <b>&.gbc";
  testing::WriteFile(dir.File(name), demo);
  const CliRun run = Cli({"extract", Path(name), "--output", Path("out")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = testing::ReadFile(dir.File("out/index.html"));
  EXPECT_NE(page.find("<title>Графика rom %1 %2 %3 &lt;b&gt;&amp;.gbc</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("<p>3 картинки."), std::string::npos);
  std::size_t figures = 0;
  for (std::size_t at = page.find("<figure"); at != std::string::npos; at = page.find("<figure", at + 1)) ++figures;
  EXPECT_EQ(figures, 3u);
}

// A pipe whose reader is slow gets every byte: the output is written
// blocking, though it was opened without waiting for a reader.
TEST_F(NothingLostTest, SlowPipeGetsEveryByte) {
  const Bytes rom = testing::RandomBytes(256 << 10, 21);
  Bytes changed = rom;
  changed[1000] ^= 0xFF;
  testing::WriteFile(dir.File("rom.gbc"), rom);
  const ByteVector patch = MakePatch(PatchFormat::kIps, rom, changed).patch;
  testing::WriteFile(dir.File("p.ips"), patch);
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);
  std::string received;
  std::thread slow([&] {
    usleep(200000);  // the writer meets a full pipe first
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(reader, buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
      if (received.size() % (64 << 10) < sizeof buffer) usleep(10000);
    }
  });
  const CliRun run = Cli({"patch", Path("rom.gbc"), Path("p.ips"), "--output", QString::fromStdString(fifo)});
  slow.join();
  close(reader);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(received, std::string(changed.begin(), changed.end()));
}

// An output sent to standard output goes through it, whole, to where the
// shell sent it; the command's report then goes to standard error, so that
// it never mixes with the bytes.
TEST_F(NothingLostTest, OutputsOnStandardOutputKeepReportsApart) {
  const Bytes rom = testing::RandomBytes(4096, 22);
  Bytes changed = rom;
  changed[100] ^= 0xFF;
  testing::WriteFile(dir.File("rom.gbc"), rom);
  testing::WriteFile(dir.File("p.bps"), MakePatch(PatchFormat::kBps, rom, changed).patch);
  const struct {
    std::vector<std::string> args;
    std::size_t outSize;
    std::string err;
  } cases[] = {
      {{"decode", UNPACKING_DEMO_ROM, "--mode", "1", "--address", "0", "--output", "/dev/stdout"}, 16384, "h000000\n"},
      {{"decode", UNPACKING_DEMO_ROM, "--mode", "1", "--address", "0", "--output", "/proc/self/fd/1"}, 16384,
       "h000000\n"},
      {{"patch", dir.File("rom.gbc"), dir.File("p.bps"), "--output", "/dev/stdout"}, 4096, "новый ром 4096 байт\n"},
  };
  for (const auto& c : cases) {
    const testing::ProcessRun run = Process(c.args, {dir.File("out.bin"), dir.File("err.txt")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(testing::ReadFile(dir.File("out.bin")).size(), c.outSize) << c.args[0];
    struct stat st {};
    EXPECT_TRUE(lstat("/dev/stdout", &st) == 0 && S_ISLNK(st.st_mode)) << "the system's link stays a link";
  }
  EXPECT_EQ(testing::ReadFile(dir.File("out.bin")), std::string(changed.begin(), changed.end()));
}

// A pipe whose reader has gone fails the command, and the other outputs of
// the command are put back: no picture is left beside bytes never written.
TEST_F(NothingLostTest, ABrokenPipeRollsTheCommandBack) {
  testing::ProcessOptions options{"", dir.File("err.txt")};
  options.brokenPipe = true;
  const testing::ProcessRun run = Process({"decode", UNPACKING_DEMO_ROM, "--mode", "1", "--address", "0", "--output",
                                           "/dev/stdout", "--png", dir.File("x.png")},
                                          options);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "I/O error 32.\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"err.txt"});
}

// The PNG files the page's tests open too (tools/make_png_fixtures.py): a
// picture is judged by its header before any pixel is decoded, and each
// front end reads the same file the same way. Standard error holds the
// command's message alone, no warning of a library.
TEST_F(NothingLostTest, HostilePicturesAreRefusedBeforeDecoding) {
  const struct {
    const char* file;
    int status;
    std::string err;
  } cases[] = {
      {"huge-declared.png", 1,
       "Картинка 20000 × 20000 пикселей больше самой большой, что берётся: 1024 тайла при масштабе 16.\n"},
      {"huge-1bit.png", 1,
       "Картинка 16384 × 16384 пикселей больше самой большой, что берётся: 1024 тайла при масштабе 16.\n"},
      {"animated-default-not-frame.png", 1,
       "Анимированная картинка PNG, чья картинка по умолчанию не кадр анимации, не берётся: программы показывают её "
       "по-разному.\n"},
      {"palette-index-past.png", 1, "Пиксель (3, 2) указывает за конец палитры картинки.\n"},
      {"animated-default-is-frame.png", 0, ""},
      {"bad-colour-profile.png", 0, ""},
  };
  for (const auto& c : cases) {
    const testing::ProcessRun run =
        Process({"import", std::string(UNPACKING_PICTURES) + "/" + c.file, "--scale", "1", "--output",
                 dir.File("tiles.bin")},
                {dir.File("out.txt"), dir.File("err.txt")});
    EXPECT_EQ(run.status, c.status) << c.file;
    EXPECT_EQ(run.err, c.err) << c.file;
  }
}

// With standard output closed, a command whose output is lost fails.
TEST_F(NothingLostTest, ClosedStandardOutputFails) {
  const testing::ProcessRun run = Process({"decode", UNPACKING_DEMO_ROM, "--mode", "1", "--address", "0"},
                                          {"", dir.File("err.txt")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "I/O error 9.\n");
}

// A 16-bit grey picture keeps its levels apart, however close: four of them
// are four shades, five are five colours.
TEST_F(NothingLostTest, SixteenBitLevelsStayApart) {
  for (const int levels : {4, 5}) {
    QImage picture(16, 16, QImage::Format_Grayscale16);
    for (int y = 0; y < 16; ++y) {
      auto* row = reinterpret_cast<quint16*>(picture.scanLine(y));
      for (int x = 0; x < 16; ++x) row[x] = static_cast<quint16>(0x8000 + (x / 2 + y / 2) % levels);
    }
    const std::string png = dir.File("grey" + std::to_string(levels) + ".png");
    ASSERT_TRUE(picture.save(QString::fromStdString(png), "PNG"));
    ASSERT_EQ(QImage(QString::fromStdString(png)).pixelColor(2, 0).rgba64().red(), 0x8001) << "saved at 16 bits";
    const CliRun run = Cli({"import", QString::fromStdString(png), "--output", Path("tiles.bin")});
    if (levels == 4) {
      ASSERT_EQ(run.status, 0) << run.err;
      const std::string tiles = testing::ReadFile(dir.File("tiles.bin"));
      ASSERT_EQ(tiles.size(), 16u);
      // Two pixels a tile pixel: row 0 is 0 1 2 3 0 1 2 3, darkest (0x8000)
      // first.
      EXPECT_EQ(static_cast<std::uint8_t>(tiles[0]), 0x33);
      EXPECT_EQ(static_cast<std::uint8_t>(tiles[1]), 0x55);
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err,
                "В картинке больше четырёх цветов: пиксель (8, 0) — пятый цвет; цвета: #800080008000, "
                "#800180018001, #800280028002, #800380038003, #800480048004.\n");
    }
  }
}

}  // namespace
}  // namespace unpacking
