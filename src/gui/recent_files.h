#pragma once
// The File menu's list of the worksheets used last, newest first. Kept in the settings store
// between runs when there is one, in memory otherwise.

#include <QObject>
#include <QStringList>

class QMenu;
class QSettings;

namespace korvane::gui {

class RecentFiles : public QObject {
    Q_OBJECT
public:
    static constexpr int maxEntries = 8;

    // Fills `menu` (and keeps it filled) with one entry per file and "Clear List".
    RecentFiles(QMenu* menu, QSettings* settings, QObject* parent = nullptr);

    // path (made absolute) goes to the top of the list.
    void add(const QString& path);
    void remove(const QString& path);
    QStringList paths() const { return paths_; }

signals:
    // An entry of the menu was chosen.
    void chosen(const QString& path);

private:
    void store();
    void rebuild();

    QMenu* menu_;
    QSettings* settings_;
    QStringList paths_;
};

}  // namespace korvane::gui
