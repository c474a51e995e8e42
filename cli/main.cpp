#include <QCoreApplication>
#include <QIODevice>
#include <QTextStream>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "cli/cli.h"
#include "files/fd.h"
#include "engine/status.h"
#include "core/messages.h"
#include "view/raw_path.h"

namespace {

// Standard output written straight to its descriptor, remembering the first
// failed write: a full disk or a closed pipe must fail the command, not pass
// unnoticed in a buffer.
class OutputDevice : public QIODevice {
 public:
  explicit OutputDevice(int fd) : fd_(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
  int error() const { return error_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    qint64 done = 0;
    while (done < size && error_ == 0) {
      const ssize_t n = ::write(fd_, data + done, static_cast<std::size_t>(size - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : ENOSPC;
        return -1;
      }
      done += n;
    }
    return error_ ? -1 : done;
  }

 private:
  int fd_;
  int error_ = 0;
};

}  // namespace

namespace {

// Qt's and libpng's own warnings ("libpng warning: iCCP: …") are not the
// command's to print: its standard error holds its messages alone.
void KeepQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg || type == QtCriticalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char* argv[]) {
  qInstallMessageHandler(KeepQuiet);
  // A file-size limit then fails the write ("Disk full.") instead of
  // killing the program half way through it.
  std::signal(SIGXFSZ, SIG_IGN);
  // Before Qt opens anything: a closed standard output must stay closed to
  // writes, not become Qt's event descriptor.
  unpacking::TakeClosedStandardDescriptors();
  QCoreApplication app(argc, argv);
  OutputDevice stdoutDevice(STDOUT_FILENO);
  QTextStream out(&stdoutDevice);
  QTextStream err(stderr);
  // File names are taken as the bytes the system gave, not decoded.
  int status = unpacking::RunCli(unpacking::ArgumentsFromBytes(argc, argv), out, err,
                                 isatty(STDERR_FILENO) == 1);
  out.flush();
  if (stdoutDevice.error() != 0) {
    err << QString::fromStdString(unpacking::Message(unpacking::StatusFromErrno(stdoutDevice.error()))) << "\n";
    status = 1;
  }
  err.flush();
  return status;
}
