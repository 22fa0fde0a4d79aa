// The SNTP exchange of the time synchronisation, against a responder on this machine.

#include "SntpResponder.h"
#include "StandardTime.h"
#include "TestRegistry.h"

#include <QTest>
#include <QUdpSocket>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

// Asks StandardTime::clockOffset for this machine's clock error against an SntpResponder whose
// answer and time shift the test sets beforehand. A usable answer gives an offset in nanoseconds,
// and a foreign, refusing or missing one gives no value. The answer kind is declared as a metatype
// so that it can be a test column.
Q_DECLARE_METATYPE(SntpResponder::Answer)

class StandardTimeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clockOffset_data();
    void clockOffset();
    void noServerListening();
};

void StandardTimeTest::clockOffset_data()
{
    QTest::addColumn<SntpResponder::Answer>("answer");
    // Positive when the server's clock is ahead, the sign the returned offset must have too.
    QTest::addColumn<qint64>("serverAheadSeconds");
    QTest::addColumn<bool>("valid");

    QTest::newRow("server an hour ahead") << SntpResponder::Answer::Time << qint64(3600) << true;
    QTest::newRow("server a day behind") << SntpResponder::Answer::Time << qint64(-86400) << true;
    QTest::newRow("server at the same time") << SntpResponder::Answer::Time << qint64(0) << true;
    // The answer carries a time but does not match the request sent, so its hour must not be taken
    // as an offset.
    QTest::newRow("answer to another request") << SntpResponder::Answer::ForeignOrigin << qint64(3600) << false;
    QTest::newRow("server refuses (kiss of death)") << SntpResponder::Answer::KissOfDeath << qint64(3600) << false;
    QTest::newRow("no answer") << SntpResponder::Answer::Silence << qint64(0) << false;
}

void StandardTimeTest::clockOffset()
{
    QFETCH(SntpResponder::Answer, answer);
    QFETCH(qint64, serverAheadSeconds);
    QFETCH(bool, valid);

    SntpResponder responder;
    responder.setAnswer(answer, serverAheadSeconds);
    const std::optional<qint64> offset = StandardTime::clockOffset(u"127.0.0.1:%1"_s.arg(responder.port()), 1000);
    // One request in every row: even silence does not lead to a second attempt.
    QCOMPARE(responder.requests(), 1);
    QCOMPARE(offset.has_value(), valid);
    if (valid) {
        // The responder's time has whole-second steps added to this machine's clock.
        const qint64 errorNs = *offset - serverAheadSeconds * 1000000000LL;
        QVERIFY2(std::llabs(errorNs) < 1000000000LL, qPrintable(QString::number(*offset)));
    }
}

void StandardTimeTest::noServerListening()
{
    quint16 port = 0;
    {
        // Borrows a free UDP port and releases it at the end of the block, so that nothing answers
        // there.
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
        port = probe.localPort();
    }
    QVERIFY(!StandardTime::clockOffset(u"127.0.0.1:%1"_s.arg(port), 1000));
}

VELTRA_TEST_CLASS(StandardTimeTest)
#include "tst_standardtime.moc"
