#pragma once

#include <QDialog>

class QLabel;

namespace Client {
// The about box: a banner, "版本：" and the version with the client's build number.
class TForm_About : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_About(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *Label5;
    QLabel *Label7;

    // "major.minor.release.build" (build with at least four digits) of a dotted file version, then the build
    // number in parentheses; "()" stands for a version that has no numbers.
    static QString VersionText(const QString &fileVersion, int clientBuild);
};
}
