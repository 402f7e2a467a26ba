// The writing end of a named pipe for a while: whoever opens the pipe for reading in that
// time is let go on, reads a few bytes and the end of the file, instead of waiting for a
// writer for good. A program that refuses the pipe without opening it never meets it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

class PipeWriter {
public:
    explicit PipeWriter(const QString& pipe, std::chrono::milliseconds patience = std::chrono::seconds(5))
        : thread_([this, name = QFile::encodeName(pipe), patience] {
              const auto giveUp = std::chrono::steady_clock::now() + patience;
              while (!stop_ && std::chrono::steady_clock::now() < giveUp) {
                  // Without a reader the open fails at once; with one it succeeds.
                  const int descriptor = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (descriptor >= 0) {
                      [[maybe_unused]] const ssize_t written = ::write(descriptor, "no picture", 10);
                      ::close(descriptor);
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {
    }
    ~PipeWriter()
    {
        stop_ = true;
        thread_.join();
    }
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
