#pragma once
// Satellite -> "Find Coincidences ...": where and when the calculated flight meets the
// satellites of some FOV files, as a sortable table that can be copied as tab-separated text
// and saved as CSV or KML.

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

#include "coincide/coincidences.h"
#include "desktop_services.h"
#include "prompt.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace korvane::gui {

class Document;

class CoincidenceWindow : public QDialog {
    Q_OBJECT
public:
    // panelFiles gives the FOV files chosen on the overpass panel, which the window starts with.
    CoincidenceWindow(QWidget* parent, const Document& document, UserPrompt& prompt, Dialogs& dialogs,
                      std::function<QStringList()> panelFiles);

    // Shows the window in front of its parent, with the panel's files when it has none of its own.
    void present();
    void setFovFiles(const QStringList& files);
    const std::vector<coincide::Coincidence>& rows() const { return rows_; }
    QTableWidget* table() const { return table_; }

public slots:
    void chooseFovFiles();
    void find();
    void copyTable();
    void saveCsv();
    void saveKml();

private:
    void fillTable();
    // The rows in the order the table shows them (as the user sorted it).
    std::vector<coincide::Coincidence> shownRows() const;
    void updateButtons();

    const Document& document_;
    UserPrompt& prompt_;
    Dialogs& dialogs_;
    std::function<QStringList()> panelFiles_;
    QStringList files_;
    std::vector<coincide::Coincidence> rows_;

    QPlainTextEdit* filesView_;
    QSpinBox *within_, *maxKm_;
    QPushButton *browseButton_, *findButton_, *copyButton_, *csvButton_, *kmlButton_, *closeButton_;
    QTableWidget* table_;
    QLabel* summary_;
};

}  // namespace korvane::gui
