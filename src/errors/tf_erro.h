#pragma once

#include <QDialog>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

// The library's error dialog: shows the readable message the database makes
// of a raw error text and keeps the raw text as technical information that
// the user can copy. One instance lives from load to unload and is reused.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    // Turns a raw error text into the readable message; nothing when the
    // database answers NULL. Raises when the database cannot be asked.
    using MessageTranslator = std::function<std::optional<QString>(const QString &raw)>;

    explicit TF_Erro(QWidget *parent = nullptr);

    // The application's exception handler. An error of the accounting
    // integration (its text holds "CTB_ONLINE") shows the inconsistencies
    // the database records for it instead of the dialog; errors of that
    // path leave the handler.
    void Translate(QObject *sender, const std::exception &error);

    // The database's kelda.pkg_erro.mensagem_erro by default.
    void setMessageTranslator(MessageTranslator translator);
    const QString &sMensagemTecnica() const { return m_sMensagemTecnica; }

    QLabel *Image1;
    QLabel *Image2;
    QPlainTextEdit *Memo1;
    QToolButton *SpeedButton1;
    QMenu *PopupMenu1;
    QAction *Copiarinformaestcnicas1;
    QAction *Fechar1;

public slots:
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

private:
    void showReadableMessage(const QString &raw);
    void showAccountingInconsistencies();

    QString m_sMensagemTecnica;
    MessageTranslator m_translator;
};

// The technical information as the dialog copies it to the clipboard.
QString errorClipboardText(const QString &shownMessage, const QString &technicalMessage);
