// Takes the place of the desktop for files the program asks it to open: while a DesktopRecorder
// exists, each file URL handed to the desktop is recorded here instead of opened. Tests only.
#pragma once

#include <QObject>
#include <QUrl>
#include <string>
#include <vector>

class DesktopRecorder : public QObject {
  Q_OBJECT

public:
  DesktopRecorder();
  ~DesktopRecorder() override;

  // Local paths of the files the program asked to open, in order.
  const std::vector<std::string>& Opened() const { return mOpened; }

public slots:
  void Open(const QUrl& url);

private:
  std::vector<std::string> mOpened;
};
