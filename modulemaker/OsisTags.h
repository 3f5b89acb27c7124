// Tags of the OSIS markup in SWORD exports: one tag's name, kind and attributes, and a scan of text and tags.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <utility>
#include <vector>

struct TOsisTag
{
    QString Name;
    bool Closing = false;
    bool SelfClosing = false;
    std::vector<std::pair<QString, QString>> Attributes;

    // The attribute's value; empty when it is absent.
    QString Attribute(QStringView key) const;
    bool HasAttribute(QStringView key) const;
};

// The tag between "<" and ">". Attributes are name="value" or name='value'; anything else between them is skipped.
TOsisTag ParseOsisTag(QStringView body);

// Calls onText for the text before each tag (also when it is empty) and for the rest after the last tag, and onTag
// for each element tag (comments and declarations skipped), in order. The source is not always well-formed: an "<"
// without its ">" starts text that runs to the end.
void ScanOsis(const QString &osis, const std::function<void(QStringView)> &onText,
              const std::function<void(const TOsisTag &)> &onTag);
