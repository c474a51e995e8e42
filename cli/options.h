// What every command of unpacking-cli shares: where it writes, its exit
// statuses, and the parsing of the options that several commands take.
// Each command lives in a file of its own (cli/*_command.cpp): it parses
// its arguments into an options struct, then runs on that struct alone.
#pragma once

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/encode.h"
#include "engine/format.h"
#include "files/output_batch.h"
#include "engine/patch.h"
#include "engine/status.h"

namespace unpacking::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Pictures as decode --png writes them by default: 16 tiles a row, two
// pixels a tile pixel; a scale may go up to 16.
inline constexpr int kPictureColumns = 16;
inline constexpr int kPictureScale = 2;
inline constexpr int kLargestScale = 16;

// The texts of the command line, in the user's language.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(Cli)
};

// The usage summary of every command, and the overview `--help` adds.
QString UsageText();
QString OverviewText();

// The streams a command writes to, and the ways it ends.
struct Context {
  QTextStream& out;
  QTextStream& err;
  bool showProgress = false;  // a progress bar on `err` for long work
  // Set once an output went to standard output: reports then go to `err`.
  bool outputOnStdout = false;

  // Where a command's report goes: standard output, unless an output of
  // the command went there.
  QTextStream& report() { return outputOnStdout ? err : out; }

  // Wrong usage: the reason, the usage, exit status 2.
  int Usage(const QString& why);
  // The command would write over one of its own inputs.
  int SameAsInput(const QString& input);
  // A failed operation: its message, exit status 1.
  int Failed(const Status& status);
  // The same for a message the core has worded whole (with its full stop).
  int Failed(const std::string& message);
  // An operation that refused its input: the text and a full stop.
  int Refused(const QString& text);

  // Reads the input of a compressor of `mode`; an exit status when it cannot
  // be read or is too large for any mode.
  std::optional<int> ReadCompressorInput(const QString& path, Mode mode, ByteVector& bytes);
  // Adds a file to the command's outputs, which take their places together
  // at Commit; an exit status on failure.
  std::optional<int> Add(OutputBatch& batch, const QString& path, const void* data, std::size_t size);
  std::optional<int> Add(OutputBatch& batch, const QString& path, const QByteArray& bytes);
  std::optional<int> Commit(OutputBatch& batch);
  // One file, alone.
  std::optional<int> Save(const QString& path, const void* data, std::size_t size);
};

// Adds --help, parses `args` and prints the help when asked (returning 0).
// An option given twice is a usage error unless it is `repeatable`: the
// second value would silently win.
std::optional<int> ParseCommand(QCommandLineParser& parser, const QStringList& args, Context& ctx,
                                const QStringList& repeatable = {});

// A command: parses `args` into its options (or ends there: help, wrong
// usage), then runs on them.
template <class Options>
int ParseAndRun(const QStringList& args, Context& ctx,
                std::optional<int> (*parse)(const QStringList&, Context&, Options&),
                int (*run)(const Options&, Context&)) {
  Options options;
  if (auto done = parse(args, ctx, options)) return *done;
  return run(options, ctx);
}

// The mode as typed: 1, 2 or 3.
std::optional<Mode> ParseMode(const QString& text);
// The modes of repeated --mode options; nothing when one is not 1, 2 or 3.
std::optional<std::vector<Mode>> ParseModes(const QStringList& texts);
std::optional<int> ParseInt(const QString& text);
// A confidence as typed: a number from 0 to 1 (not NaN).
std::optional<double> ParseConfidence(const QString& text);
// The patch format a file's extension names.
std::optional<PatchFormat> PatchFormatOf(const QString& path);

// True when `output` names the same file as `input`.
bool WritesOver(const QString& output, const QString& input);

// The messages several commands give, untranslated: Text::tr(kBadMode).
inline constexpr const char* kBadMode = QT_TRANSLATE_NOOP("Cli", "Режим должен быть 1, 2 или 3.");
inline constexpr const char* kBadConfidence = QT_TRANSLATE_NOOP("Cli", "Уверенность должна быть числом от 0 до 1.");
inline constexpr const char* kOneRom = QT_TRANSLATE_NOOP("Cli", "Нужен ровно один файл рома.");
inline constexpr const char* kNoOutput = QT_TRANSLATE_NOOP("Cli", "Не задан выходной файл (--output).");
inline constexpr const char* kNoAddress = QT_TRANSLATE_NOOP("Cli", "Не задан адрес (--address).");
inline constexpr const char* kBadOrder =
    QT_TRANSLATE_NOOP("Cli", "Порядок тайлов должен быть rows, sprites8x16 или columns.");
inline constexpr const char* kBadScale = QT_TRANSLATE_NOOP("Cli", "Масштаб должен быть от 1 до 16.");
QString AddressNotUnderstood(const QString& text);
// A count from the core ("3 тайла") for a text of the command line.
inline QString Count(const std::string& count) { return QString::fromStdString(count); }

}  // namespace unpacking::cli
