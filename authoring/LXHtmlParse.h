// Entry HTML parsed without a browser (gumbo): the elements of a document's body in document order with their
// attributes, for the asset scan and the export.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// One attribute as the parser read it (name in lower case, character references decoded).
struct THtmlAttribute
{
    QString Name;
    QString Value;
};

// Calls visit for every element inside the body of html (the body itself not), in document order, with its lower-case
// tag name and its attributes.
void ForEachBodyElement(const QString &html,
                        const std::function<void(const QString &tag, const std::vector<THtmlAttribute> &)> &visit);

// The value of the first attribute called name of the first element of an HTML fragment; empty when none.
QString FirstAttributeValue(const QString &fragment, const QString &name);

// An attribute value as written between quote characters, with its character references decoded.
QString DecodeAttributeText(const QString &raw, QChar quote);
// A value as attribute text between double or single quotes: "&", '"' and "'" escaped.
QString EncodeAttributeText(const QString &value);

// A document (html, head and body made when missing) whose body holds no element and no text but white space, and
// whose head holds no element.
bool DocumentShowsNothing(const QString &html);
