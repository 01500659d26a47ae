#include "recent_files.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "panel_widgets.h"

namespace korvane::gui {

namespace {

const char* const recentKey = "recentWorksheets";

QString menuText(int number, const QString& path)
{
    return QString("&%1 %2").arg(number).arg(literalCaption(QDir::toNativeSeparators(path)));
}

}  // namespace

RecentFiles::RecentFiles(QMenu* menu, QSettings* settings, QObject* parent)
    : QObject(parent), menu_(menu), settings_(settings)
{
    if (settings_) {
        for (const QString& p : settings_->value(recentKey).toStringList())
            if (!p.isEmpty() && !paths_.contains(p) && paths_.size() < maxEntries) paths_ << p;
    }
    rebuild();
}

void RecentFiles::add(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    paths_.removeAll(absolute);
    paths_.prepend(absolute);
    while (paths_.size() > maxEntries) paths_.removeLast();
    store();
    rebuild();
}

void RecentFiles::remove(const QString& path)
{
    if (paths_.removeAll(QFileInfo(path).absoluteFilePath()) == 0) return;
    store();
    rebuild();
}

void RecentFiles::store()
{
    if (!settings_) return;
    settings_->setValue(recentKey, paths_);
    settings_->sync();
}

void RecentFiles::rebuild()
{
    // The chosen entry may still be handling its signal: its action goes later.
    for (QAction* a : menu_->actions()) {
        menu_->removeAction(a);
        a->deleteLater();
    }
    for (int i = 0; i < paths_.size(); ++i) {
        const QString path = paths_[i];
        QAction* a = menu_->addAction(menuText(i + 1, path));
        a->setObjectName(QString("recent%1").arg(i + 1));
        a->setToolTip(path);
        connect(a, &QAction::triggered, this, [this, path] { emit chosen(path); });
    }
    menu_->addSeparator();
    QAction* clear = menu_->addAction("Clear List");
    clear->setObjectName("clearRecent");
    clear->setEnabled(!paths_.isEmpty());
    connect(clear, &QAction::triggered, this, [this] {
        paths_.clear();
        store();
        rebuild();
    });
    menu_->menuAction()->setEnabled(!paths_.isEmpty());
}

}  // namespace korvane::gui
