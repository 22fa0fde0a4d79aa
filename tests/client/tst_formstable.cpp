// The table of forms in docs/forms.md: every command of the main menu with the form it opens, made through the form
// registry as the program makes it, its class, file and template. The test writes the table anew and fails where the
// file differs; VELTRA_WRITE_FORMS_TABLE=1 writes the file instead.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestPaths.h"
#include "TestRegistry.h"
#include "areas/AreaForms.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "shell/MainMenu.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString tablePath = u"docs/forms.md"_s;
const QString regenerate = u"VELTRA_WRITE_FORMS_TABLE=1 VELTRA_TEST_BACKEND=sqlite QT_QPA_PLATFORM=offscreen "
                           "VELTRA_TEST_CLASS=FormsTableTest build/tests/client/tst_client"_s;

QString text(const char16_t *value)
{
    return value ? QString::fromUtf16(value) : QString();
}

// A caption as the menu shows it, without its accelerator.
QString shown(const char16_t *caption)
{
    return text(caption).remove(QRegularExpression(u"\\(&.\\)"_s)).remove(u'&');
}

QString menuPath(const MainMenu::Entry &entry)
{
    QStringList path;
    for (const MainMenu::Entry *parent = MainMenu::find(text(entry.parent)); parent;
         parent = MainMenu::find(text(parent->parent)))
        path.prepend(shown(parent->caption));
    return path.join(u" > "_s);
}

// Where each class of the client is declared, by its name: its source file beside the header that declares it.
QHash<QString, QString> classFiles()
{
    static const QRegularExpression declaration(
        u"^class\\s+(?:\\w+\\s+)?(\\w+)\\s*(?:final\\s*)?(?::|\\{|$)"_s, QRegularExpression::MultilineOption);
    const QString root = TestPaths::source();
    QHash<QString, QString> files;
    for (QDirIterator it(root + u"/client"_s, { u"*.h"_s }, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile header(it.next());
        if (!header.open(QIODevice::ReadOnly))
            continue;
        QString file = it.filePath().mid(root.size() + 1);
        const QString source = file.chopped(2) + u".cpp"_s;
        if (QFile::exists(root + u'/' + source))
            file = source;
        for (const auto &match : declaration.globalMatch(QString::fromUtf8(header.readAll())))
            files.insert(match.captured(1), file);
    }
    return files;
}

// The form template a class derives from: the nearest base of the templates or the kit, else its Qt base.
QString templateOf(const QMetaObject *meta, const QHash<QString, QString> &files)
{
    for (meta = meta->superClass(); meta; meta = meta->superClass()) {
        const QString name = QString::fromLatin1(meta->className());
        const QString file = files.value(name);
        if (file.startsWith(u"client/templates/"_s) || file.startsWith(u"client/kit/"_s) || file.isEmpty())
            return name;
    }
    return {};
}

QString row(const QStringList &cells)
{
    return u"| "_s + cells.join(u" | "_s) + u" |"_s;
}

// A command's class, file and template: its form made and deleted, or what the command is when it has none.
QStringList formCells(const MainMenu::Entry &entry, TForm_main *owner, const QHash<QString, QString> &files)
{
    const QString name = entry.action == MainMenu::Action::Tree ? u"TForm_AA_Tree"_s : text(entry.formClass);
    if (name.isEmpty())
        return { u"(a command of the main window)"_s, u"client/shell/Main.cpp"_s, QString() };
    if (!FormRegistry::hasForm(name)) {
        if (FormRegistry::hasCommand(name))
            return { u"`%1` (a command)"_s.arg(name), QString(), QString() };
        // The main window enables exactly the commands it can run.
        if (entry.action == MainMenu::Action::Special && owner->menuItem(text(entry.name))->isEnabled())
            return { u"`%1` (a command of the main window)"_s.arg(name), u"client/shell/Main.cpp"_s, QString() };
        return { u"`%1` (not built yet)"_s.arg(name), QString(), QString() };
    }
    const std::unique_ptr<QWidget> form(FormRegistry::makeForm(name, owner, entry.mode));
    const QString className = QString::fromLatin1(form->metaObject()->className());
    return { u'`' + className + u'`', files.value(className.section(u"::"_s, -1)),
        u'`' + templateOf(form->metaObject(), files) + u'`' };
}

QStringList formsTable(TForm_main *owner)
{
    const QHash<QString, QString> files = classFiles();
    QStringList lines { u"# Forms of the main menu"_s, QString(),
        u"Every command of the main menu (`client/shell/MainMenu.cpp`) with the form it opens through the form "
        "registry: its class, source file, the template (`client/templates/`, `client/kit/`) it derives from and the "
        "right that opens it. Written by the test FormsTableTest, which fails when this file differs; regenerate it "
        "after a change of the menu or a form:"_s,
        QString(), u"    "_s + regenerate, QString(),
        row({ u"Caption"_s, u"Menu path"_s, u"Class"_s, u"File"_s, u"Template"_s, u"Right"_s }),
        row({ u"---"_s, u"---"_s, u"---"_s, u"---"_s, u"---"_s, u"---"_s }) };
    for (const MainMenu::Entry &entry : MainMenu::entries()) {
        if (entry.kind == MainMenu::Kind::Command)
            lines.append(row(QStringList { shown(entry.caption), menuPath(entry) } + formCells(entry, owner, files)
                + QStringList { text(entry.openRight) }));
    }
    return lines;
}

} // namespace

class FormsTableTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void tableMatchesMenuAndRegistry();

private:
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void FormsTableTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    m_client.reset(m_server.get());
}

void FormsTableTest::cleanupTestCase()
{
    FormRegistry::clear();
}

void FormsTableTest::tableMatchesMenuAndRegistry()
{
    // Only what the program registers: stand-ins of the classes run before this one go.
    FormRegistry::clear();
    registerAreaForms();
    auto window = ClientFixture::openMainWindow(20);
    QVERIFY(window);
    ModalAnswers answers;
    const QStringList table = formsTable(window.get());
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u", "_s)));
    QFile file(TestPaths::source(tablePath));
    if (qEnvironmentVariableIsSet("VELTRA_WRITE_FORMS_TABLE")) {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((table.join(u'\n') + u'\n').toUtf8());
        return;
    }
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(tablePath + u" is missing; write it with: "_s + regenerate));
    const QStringList written = QString::fromUtf8(file.readAll()).split(u'\n');
    for (qsizetype line = 0; line < std::max(table.size(), written.size() - 1); ++line) {
        if (table.value(line) != written.value(line))
            QFAIL(qPrintable(u"%1 line %2 differs:\n  written: %3\n  now:     %4\nregenerate it with: %5"_s.arg(
                tablePath, QString::number(line + 1), written.value(line), table.value(line), regenerate)));
    }
}

VELTRA_TEST_CLASS(FormsTableTest)
#include "tst_formstable.moc"
