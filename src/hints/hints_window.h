#pragma once
// The hints window: the program's help text.

#include <QWidget>

namespace korvane::hints {

class TwHints : public QWidget {
    Q_OBJECT
public:
    explicit TwHints(QWidget* parent = nullptr);
};

}  // namespace korvane::hints
