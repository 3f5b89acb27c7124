// The one base of every failure the program raises: an exception with a message meant for the user.
#pragma once

#include <QString>

#include <exception>
#include <string>

class Exception : public std::exception
{
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toStdString()) {}

    const QString &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FUtf8.c_str(); }

private:
    QString FMessage;
    std::string FUtf8;
};

// Declares an exception class that only carries a message, derived from Base.
#define LX_DECLARE_EXCEPTION(Name, Base)                                                                               \
    class Name : public Base                                                                                           \
    {                                                                                                                  \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
    }

// A failure of the operating system: its error number and system message.
class EOSError : public Exception
{
public:
    EOSError(int errorCode, const QString &context);
    int ErrorCode() const noexcept { return FErrorCode; }

private:
    int FErrorCode;
};

// The system's message for an error number ("No such file or directory").
QString SysErrorMessage(int errorCode);

// Why e happened, for a message that names the file's folder itself: the system's message alone for a failure of the
// operating system (its context may be a temporary file the user never sees), else the whole message.
QString FailureReason(const Exception &e);
