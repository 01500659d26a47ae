#pragma once
// The satellite overpass panel: FOV files, an output folder and a time window; Generate turns
// every file into its overpass document(s), showing its progress and a summary.

#include <QFrame>
#include <QStringList>

#include "desktop_services.h"
#include "prompt.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korvane::gui {

class ClickLabel;

class SatellitePanel : public QFrame {
    Q_OBJECT
public:
    SatellitePanel(QWidget* parent, UserPrompt& prompt, Dialogs& dialogs, Desktop& desktop, const QString& appDir);

    QPushButton* closeButton() const { return closeButton_; }
    // The FOV files chosen with Browse: what Generate works on.
    const QStringList& files() const { return files_; }

public slots:
    void chooseFovFiles();
    void chooseOutputFolder();
    // Turns every chosen file into its overpass document(s).
    void generate();
    void openDataCentre();

private:
    UserPrompt& prompt_;
    Dialogs& dialogs_;
    Desktop& desktop_;
    QString appDir_;
    QStringList files_;  // the file dialog's list: what Generate works on

    ClickLabel* dataCentreLink_;
    QPlainTextEdit* fovFileList_;
    QPushButton *browseFovButton_, *browseOutputButton_, *generateButton_, *closeButton_;
    QLineEdit *outputFolder_, *startDate_, *startTime_, *stopDate_, *stopTime_;
    QCheckBox* timeTags_;
    QCheckBox* kmzPackages_;
};

}  // namespace korvane::gui
