#include "tf_erro.h"

#include "error_pictures.h"
#include "tf_processarcontabilizacaoinconsistencia.h"

#include "errors/messages/readable_message.h"

#include "platform/core/sql_resource.h"
#include "platform/ui/clipboard.h"

#include "db/query.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QToolButton>

static void initErrorsResources()
{
    Q_INIT_RESOURCE(errors);
}

namespace {

const QColor kNavy(0x00, 0x00, 0x80);

// Marks the errors of the accounting integration; case-sensitive.
const QString kAccountingMarker = QStringLiteral("CTB_ONLINE");

// Runs one of the accounting blocks kept as resources on a query of its own.
void runBlock(const QString &resource)
{
    erpdb::Query query;
    query.setDatabaseName("Data_Base");
    query.setSql(ui::sqlResourceLines(resource));
    query.execSql();
}

} // namespace

TF_Erro::TF_Erro(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_translator(errors::askDatabaseForMessage)
{
    initErrorsResources();
    setObjectName("F_Erro");
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(errorDialogBackground(Image1->size()));

    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(errorDialogIcon(Image2->size()));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFont(QFont("MS Sans Serif", 8));
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Text, kNavy);
    memoPalette.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPalette);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    QPalette buttonPalette = SpeedButton1->palette();
    buttonPalette.setColor(QPalette::ButtonText, kNavy);
    SpeedButton1->setPalette(buttonPalette);
    connect(SpeedButton1, &QToolButton::clicked, this, &TF_Erro::SpeedButton1Click);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName("Copiarinformaestcnicas1");
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            &TF_Erro::Copiarinformaestcnicas1Click);
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName("Fechar1");
    // Enter closes the dialog wherever the focus is, the memo included.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Fechar1);
    connect(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);

    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(Memo1->mapToGlobal(pos)); });
}

void TF_Erro::setMessageTranslator(MessageTranslator translator)
{
    m_translator = std::move(translator);
}

void TF_Erro::Translate(QObject *, const std::exception &error)
{
    const QString message = QString::fromUtf8(error.what());
    if (message.contains(kAccountingMarker, Qt::CaseSensitive))
        showAccountingInconsistencies();
    else
        showReadableMessage(message);
}

void TF_Erro::showAccountingInconsistencies()
{
    // The database records the inconsistencies of the rejected operation;
    // when it cannot, nothing was recorded and nothing is cleared.
    runBlock(QStringLiteral(":/sql/errors/grava_inconsistencia.sql"));

    std::exception_ptr failure;
    QPointer<TF_ProcessarContabilizacaoInconsistencia> list;
    try {
        list = ui::createForm<TF_ProcessarContabilizacaoInconsistencia>();
        list->Q_Inconsistencia->close();
        list->Q_Inconsistencia->open();
        if (!list->Q_Inconsistencia->isEmpty())
            list->exec();
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever happened above, the list goes and the recorded rows with it.
    if (list)
        list->deleteLater();
    runBlock(QStringLiteral(":/sql/errors/zera_inconsistencia.sql"));
    if (failure)
        std::rethrow_exception(failure);
}

void TF_Erro::showReadableMessage(const QString &raw)
{
    m_sMensagemTecnica = raw;
    QString readable;
    // When the database itself cannot be asked (the connection is gone),
    // the connection error's own message, or else the raw text, is shown
    // rather than a second error escaping.
    try {
        readable = m_translator(raw).value_or(QString());
    } catch (const std::exception &) {
        readable = errors::connectionErrorMessage(raw).value_or(raw);
    }
    Memo1->setPlainText(readable);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    exec();
}

void TF_Erro::SpeedButton1Click()
{
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    ui::clipboard().setText(errorClipboardText(Memo1->toPlainText(), m_sMensagemTecnica));
}

QString errorClipboardText(const QString &shownMessage, const QString &technicalMessage)
{
    // Each entry ends with CR LF; the shown message's own last line too, which
    // leaves two empty lines before the technical header.
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("****** Mensagem Exibida ******") + crlf;
    if (!shownMessage.isEmpty()) {
        const QStringList lines = shownMessage.split('\n');
        text += lines.join(crlf) + crlf;
    }
    text += crlf;
    text += crlf;
    text += QStringLiteral("****** Mensagem Técnica ******") + crlf;
    text += technicalMessage + crlf;
    return text;
}
