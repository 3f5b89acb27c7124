// What every page of a resource view carries before its own content: the content policy that keeps module HTML
// inert, the style that hides the page until the view's script shows it, and the host style sheet; and the bytes a
// page is served as.
#pragma once

#include <QByteArray>
#include <QString>

// The content policy of every page: nothing but our own styles, images, fonts and media; no script, frame, form
// target or base URL.
extern const char PageContentSecurityPolicy[];

// The elements that go first into the head of every page: the policy as a meta element (always the very first),
// then one style element that hides the root until the view's script shows it, hides noscript content (scripts
// are off, so it would show) and adds HostCSS.
QString PageHeadBlock(const QString &hostCSS);

// The page as the scheme handler serves it: UTF-8 with a byte-order mark (which wins over any charset the page
// declares), with PageHeadBlock placed right after any leading white space, comments and document-type
// declaration. The HTML parser then opens the head with the policy, so it is the head's first element whatever
// the page holds: a head of its own, none, or content before it.
QByteArray PreparePageBytes(const QString &html, const QString &hostCSS);

// The position in Html behind any leading byte-order marks, white space, comments, processing instructions and one
// document-type declaration; where an unterminated comment or declaration starts, the position before it. Comments
// end where the browser ends them ("<!-->", "<!--->", "-->" and "--!>"), so module text after such an ending is
// never taken for part of the comment.
qsizetype PageHeadInsertPosition(const QString &html);

// Where the body's content starts in Html: behind the first body start tag, when what comes before it holds no
// comment and what comes after it opens no other document part (no html, head, body or frameset tag) and ends with
// nothing but white space and end tags of the body and the document. -1 otherwise: the page then cannot take its
// body into a document read from the same head.
qsizetype PageBodyStart(const QString &html);
