#pragma once

#include <QDialog>

class QLabel;

// The program's version and build stamp, and the maker's web site.
class TForm_About : public QDialog
{
    Q_OBJECT
public:
    TForm_About(const QString &webSite, QWidget *parent = nullptr);

    // "a.b.c.dddd(stamp)" from a version text of up to four numbers, the last at least four
    // digits; "()" and the stamp for a text without a number.
    static QString versionText(const QString &version, int buildStamp);

    QLabel *Label7;
    QLabel *Label9;
};
