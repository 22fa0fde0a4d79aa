#pragma once

#include <QMainWindow>

class QLabel;

// The client's main window. For now it shows who is logged in to which account set; the menu, the
// tabs and the timers join it later.
class TForm_main : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm_main(QWidget *parent = nullptr);

    QLabel *StatusOperator;
};
