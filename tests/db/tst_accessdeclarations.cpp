// The access declared with the account-set tables names what exists: a right code that is not in the rights
// vocabulary can never be granted, and a misspelt column protects nothing.

#include "AccountSchema.h"
#include "RightsVocabulary.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class AccessDeclarationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void declarationsNameWhatExists();
    void everyRelationDeclaresItsReaders();
};

void AccessDeclarationsTest::declarationsNameWhatExists()
{
    const SchemaCatalog &catalog = AccountSchema::catalog();
    for (const QString &name : catalog.relationNames()) {
        const RelationInfo &relation = *catalog.relation(name);
        const RelationAccess &access = relation.access;
        for (const Grant *grant : { &access.read, &access.insert, &access.update, &access.remove }) {
            const bool namesRights = grant->who == Grant::Who::Rights || grant->who == Grant::Who::Unrestricted;
            QCOMPARE(namesRights, !grant->rights.isEmpty());
            for (const QString &code : grant->rights + grant->despite)
                QVERIFY2(RightsVocabulary::contains(code), qPrintable(name + u' ' + code));
        }
        QStringList columns = access.serverColumns + access.ownRows.updatableColumns + access.ownRows.ownerOnlyColumns;
        // A counted table names the column its rows are counted by, and only a counted one names it.
        QCOMPARE(access.quota.kind == OperatorQuota::Kind::None, access.quota.ownerColumn.isEmpty());
        for (const QString &owner : { access.ownRows.ownerColumn, access.quota.ownerColumn }) {
            if (!owner.isEmpty())
                columns.append(owner);
        }
        for (const QString &column : std::as_const(columns))
            QVERIFY2(relation.column(column), qPrintable(name + u'.' + column));
    }
}

// Who reads a table or view is declared with it: one without a declaration is read by nobody, so that a new table
// is closed until the forms that show it give it their rights.
void AccessDeclarationsTest::everyRelationDeclaresItsReaders()
{
    const SchemaCatalog &catalog = AccountSchema::catalog();
    QStringList undeclared;
    for (const QString &name : catalog.relationNames()) {
        if (catalog.relation(name)->access.read.who == Grant::Who::Undeclared)
            undeclared << name;
    }
    undeclared.sort();
    QVERIFY2(undeclared.isEmpty(), qPrintable(u"undeclared: "_s + undeclared.join(u' ')));
}

VELTRA_TEST_CLASS(AccessDeclarationsTest)
#include "tst_accessdeclarations.moc"
