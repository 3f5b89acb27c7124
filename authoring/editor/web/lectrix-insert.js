// The entry editor's insertion of HTML at the selection (loaded before lectrix-editor.js, in the same world).
//
// The browser's own insertion of HTML merges and moves paragraphs around the insertion point, and on the way gives
// the content it moves inline styles copied from where it measured them (a link in a heading gets
// style="font-size: 11pt", the words after it a span with the same and without their leading blank); over a range that
// ends after a table it only empties the table's cells. So the result is worked out first, in a copy of the body:
// the HTML in place of the selection, a paragraph split around a table or paragraph that goes into it, inline
// elements the selection emptied taken away. Then the browser is asked to replace the caret's line (or some more around
// it, where it would merge that line with its neighbour) by its new content, one way after another, each one undone
// again unless the body came out as worked out: one undo step, and nothing outside the caret's line changes. Only
// when no way gives that result does the browser insert the HTML on its own.
(function () {
    'use strict';

    var SOLID = 'img,br,hr,table,iframe,video,audio,object,embed,input,svg';
    var WAYS = 8;

    function isBlock(node) {
        if (node.nodeType !== 1 || node.tagName === 'BR')
            return false;
        var display = getComputedStyle(node).display;
        return display !== 'inline' && display !== 'inline-block';
    }

    function hasBlocks(fragment) {
        return !!fragment.querySelector('table,p,div,ul,ol,dl,h1,h2,h3,h4,h5,h6,blockquote,hr,pre');
    }

    // Nothing a reader sees: no text and no picture, break, rule or table.
    function showsNothing(node) {
        if (node.textContent)
            return false;
        return node.nodeType !== 1 || !(node.matches(SOLID) || node.querySelector(SOLID));
    }

    function indexOf(node) {
        return Array.prototype.indexOf.call(node.parentNode.childNodes, node);
    }

    // Index path from root down to node.
    function pathFrom(root, node) {
        var path = [];
        for (; node !== root; node = node.parentNode)
            path.unshift(indexOf(node));
        return path;
    }

    function follow(root, path) {
        var node = root;
        path.forEach(function (index) {
            node = node.childNodes[index];
        });
        return node;
    }

    // The block that holds a boundary, or the body: the line's holder.
    function holderOf(container, offset) {
        var node = container;
        if (node.nodeType === 1 && node.childNodes[offset] && isBlock(node.childNodes[offset]))
            return node;
        for (; node !== document.body; node = node.parentNode)
            if (isBlock(node))
                return node;
        return document.body;
    }

    // The child of holder that holds node, as an index; offset when node is the holder itself.
    function childIndex(holder, container, offset) {
        if (container === holder)
            return offset;
        var node = container;
        while (node.parentNode !== holder)
            node = node.parentNode;
        return indexOf(node);
    }

    // The line around a boundary: the holder's children [start, end) between blocks, a line break ending its line.
    function lineAt(container, offset) {
        var holder = holderOf(container, offset);
        var children = holder.childNodes;
        var at = childIndex(holder, container, offset);
        var start = at;
        while (start > 0 && !isBlock(children[start - 1]) && children[start - 1].tagName !== 'BR')
            start--;
        var end = at;
        while (end < children.length && !isBlock(children[end])) {
            end++;
            if (children[end - 1].tagName === 'BR')
                break;
        }
        return {holder: holder, start: start, end: end};
    }

    // The lines of the selection, from the start of its first line to the end of its last, in one holder; null when
    // its ends lie in different blocks.
    function linesOf(range) {
        var first = lineAt(range.startContainer, range.startOffset);
        if (range.collapsed)
            return first;
        var last = lineAt(range.endContainer, range.endOffset);
        if (first.holder !== last.holder)
            return null;
        return {holder: first.holder, start: first.start, end: Math.max(first.end, last.end)};
    }

    // The body as the insertion should leave it, in a copy: comments mark the line's start and end (in the copy's
    // holder of the line), an empty span with caretId the caret. Returns the copy and its markers.
    function worked(range, lines, html, caretId) {
        var copy = document.body.cloneNode(true);
        var holder = follow(copy, pathFrom(document.body, lines.holder));
        var wasPlaceholder = lines.holder !== document.body && lines.holder.childNodes.length === 1 &&
                             lines.holder.firstChild.tagName === 'BR';
        var mark = function (name, index) {
            var comment = document.createComment(name);
            holder.insertBefore(comment, holder.childNodes[index] || null);
            return comment;
        };
        // The selection in the copy, taken before the markers go in.
        var inCopy = function (container, offset) {
            return {node: follow(copy, pathFrom(document.body, container)), offset: offset};
        };
        var start = inCopy(range.startContainer, range.startOffset);
        var end = inCopy(range.endContainer, range.endOffset);
        var lineEnd = mark('lx-mark-line-end', lines.end);
        var lineStart = mark('lx-mark-line-start', lines.start);
        var shift = function (point) {
            if (point.node !== holder)
                return point;
            var offset = point.offset + (point.offset >= lines.start ? 1 : 0) + (point.offset > lines.end ? 1 : 0);
            return {node: holder, offset: offset};
        };
        start = shift(start);
        end = shift(end);
        var edit = document.createRange();
        edit.setStart(start.node, start.offset);
        edit.setEnd(end.node, end.offset);

        // Inline elements whose whole content was selected go with it.
        var emptied = [];
        if (!edit.collapsed)
            [edit.startContainer, edit.endContainer].forEach(function (node) {
                for (; node !== holder; node = node.parentNode)
                    if (node.nodeType === 1 && !showsNothing(node) && emptied.indexOf(node) < 0)
                        emptied.push(node);
            });
        edit.deleteContents();
        emptied.forEach(function (element) {
            if (!element.parentNode || !showsNothing(element))
                return;
            if (element === edit.startContainer || element.contains(edit.startContainer)) {
                edit.setStartBefore(element);
                edit.collapse(true);
            }
            element.remove();
        });

        var probe = document.createElement('template');
        probe.innerHTML = html;
        var caret = document.createElement('span');
        caret.id = caretId;
        probe.content.appendChild(caret);
        var split = hasBlocks(probe.content) && holder !== copy && !holder.matches('td,th,li');
        var blockStart = null;
        if (split) {
            // A table or paragraph does not go inside a paragraph: the paragraph is split around it.
            var tail = document.createRange();
            tail.setStart(edit.startContainer, edit.startOffset);
            tail.setEnd(holder, holder.childNodes.length);
            var rest = holder.cloneNode(false);
            blockStart = document.createComment('lx-mark-block-start');
            holder.parentNode.insertBefore(blockStart, holder);
            rest.appendChild(tail.extractContents());
            holder.parentNode.insertBefore(rest, holder.nextSibling);
            holder.parentNode.insertBefore(probe.content, rest);
            pruneEdge(holder, 'lastChild');
            pruneEdge(rest, 'firstChild');
            [holder, rest].forEach(function (part) {
                if (showsNothing(part))
                    part.remove();
            });
        } else {
            edit.insertNode(probe.content);
            // The break that only held an empty line open goes once the line has content.
            if (wasPlaceholder && lineEnd.previousSibling && lineEnd.previousSibling.tagName === 'BR')
                lineEnd.previousSibling.remove();
        }
        return {copy: copy, lineStart: lineStart, lineEnd: lineEnd, blockStart: blockStart};
    }

    // Our marks in a copy: the comments that mark lines and blocks.
    function marks(root) {
        var found = [];
        var walker = document.createTreeWalker(root, NodeFilter.SHOW_COMMENT);
        for (var node = walker.nextNode(); node; node = walker.nextNode())
            if (node.data.indexOf('lx-mark-') === 0)
                found.push(node);
        return found;
    }

    // The HTML of copies of nodes, without our marks.
    // Takes away the elements a split left empty along one edge of part (edge: 'firstChild' or 'lastChild').
    function pruneEdge(part, edge) {
        var node = part[edge];
        while (node) {
            if (node.nodeType === 1 && showsNothing(node)) {
                var parent = node.parentNode;
                node.remove();
                node = parent === part ? part[edge] : parent;
            } else {
                node = node.nodeType === 1 ? node[edge] : null;
            }
        }
    }

    function html(nodes) {
        var box = document.createElement('div');
        nodes.forEach(function (node) {
            if (node.nodeType !== 8 || node.data.indexOf('lx-mark-') !== 0)
                box.appendChild(node.cloneNode(true));
        });
        marks(box).forEach(function (mark) {
            mark.remove();
        });
        return box.innerHTML;
    }

    // The siblings from after first up to (not including) last; null when they are not siblings.
    function between(first, last) {
        if (!first.parentNode || first.parentNode !== last.parentNode)
            return null;
        var nodes = [];
        for (var node = first.nextSibling; node !== last; node = node.nextSibling)
            nodes.push(node);
        return nodes;
    }

    // The last position inside node where the caret can stand.
    function endInside(node) {
        var range = document.createRange();
        while (node.lastChild && node.lastChild.nodeType !== 3 && node.lastChild.tagName !== 'BR' &&
               node.lastChild.firstChild)
            node = node.lastChild;
        range.selectNodeContents(node);
        range.collapse(false);
        return range;
    }

    // The ways of putting the worked-out line in place: a live range and the HTML that replaces it, or null where the
    // way does not apply.
    function ways(original, lines, result, rawHTML) {
        var holder = lines.holder;
        var children = holder.childNodes;
        var line = between(result.lineStart, result.lineEnd);
        var lineRange = function (endIndex) {
            var r = document.createRange();
            r.setStart(holder, lines.start);
            r.setEnd(holder, endIndex);
            return r;
        };
        return [
            // The whole content of the line's own block.
            function () {
                if (!line || holder === document.body || lines.start !== 0 || lines.end !== children.length)
                    return null;
                var r = document.createRange();
                r.selectNodeContents(holder);
                return {range: r, html: html(line)};
            },
            // The whole content of the block that holds the line's block (the browser takes a last block apart when
            // only its content is replaced).
            function () {
                var outer = holder.parentNode;
                if (!line || holder === document.body || outer === document.body)
                    return null;
                var r = document.createRange();
                r.selectNodeContents(outer);
                var copied = follow(result.copy, pathFrom(document.body, outer));
                return {range: r, html: html(Array.prototype.slice.call(copied.childNodes))};
            },
            // The line's nodes.
            function () {
                return line ? {range: lineRange(lines.end), html: html(line)} : null;
            },
            // The line with the block after it, whose content keeps the browser from merging the two.
            function () {
                var next = children[lines.end];
                var after = result.lineEnd.nextSibling;
                if (!line || !next || !isBlock(next) || !after)
                    return null;
                var r = lineRange(lines.end);
                var inside = endInside(next);
                r.setEnd(inside.endContainer, inside.endOffset);
                return {range: r, html: html(line.concat([after]))};
            },
            // The browser's own insertion at the selection.
            function () {
                return {range: original(), html: rawHTML};
            },
            // Everything from the line's start (or its block's, when the block was split) to the end of what holds it.
            function () {
                var from = result.blockStart || result.lineStart;
                var rest = [];
                for (var node = from.nextSibling; node; node = node.nextSibling)
                    rest.push(node);
                var r = document.createRange();
                if (result.blockStart) {
                    r.setStartBefore(holder);
                    r.setEnd(holder.parentNode, holder.parentNode.childNodes.length);
                } else {
                    r = lineRange(children.length);
                }
                return {range: r, html: html(rest)};
            },
            // The top-level block that holds the line, and everything after it.
            function () {
                if (holder === document.body)
                    return null;
                var top = holder;
                while (top.parentNode !== document.body)
                    top = top.parentNode;
                var nodes = [];
                for (var node = follow(result.copy, pathFrom(document.body, top)); node; node = node.nextSibling)
                    nodes.push(node);
                var r = document.createRange();
                r.setStartBefore(top);
                r.setEnd(document.body, document.body.childNodes.length);
                return {range: r, html: html(nodes)};
            },
            // The whole body.
            function () {
                var r = document.createRange();
                r.selectNodeContents(document.body);
                return {range: r, html: html(Array.prototype.slice.call(result.copy.childNodes))};
            }
        ];
    }

    // The body's HTML as compared: without the markup's additions, comments and the caret's span; a no-break space
    // counts as a blank (the browser keeps a blank before a break visible that way).
    function comparable(root, clean, caretId) {
        var copy = clean(root.cloneNode(true));
        marks(copy).forEach(function (mark) {
            mark.remove();
        });
        var caret = copy.querySelector('#' + CSS.escape(caretId));
        if (caret)
            caret.remove();
        return copy.innerHTML.replace(/&nbsp;/g, ' ').replace(/\u00a0/g, ' ');
    }

    // Takes style attributes off elements that are new and carry a style neither in the HTML nor on an element that
    // was there before (the styles the browser copies onto what it moves).
    function dropCopiedStyles(before, keptStyles) {
        document.body.querySelectorAll('[style]').forEach(function (element) {
            if (!before.has(element) && !keptStyles.has(element.getAttribute('style')))
                element.removeAttribute('style');
        });
    }

    function select(range) {
        var sel = getSelection();
        sel.removeAllRanges();
        sel.addRange(range);
    }

    // Puts the caret where the caret's span stands and takes the span away.
    function caretToSpan(caretId) {
        var marker = document.getElementById(caretId);
        if (!marker)
            return;
        var after = document.createRange();
        after.setStartBefore(marker);
        after.collapse(true);
        marker.remove();
        select(after);
    }

    // Inserts html in place of the selection; clean takes the markup's additions out of a copy of the body, caretId
    // names the caret's span (unique in the page). The browser's answer, or null without a selection in the body.
    window.lxInsertion = {
        insertHTML: function (rawHTML, clean, caretId) {
            var sel = getSelection();
            if (!document.body || !sel.rangeCount)
                return null;
            var range = sel.getRangeAt(0).cloneRange();
            if (!document.body.contains(range.startContainer) || !document.body.contains(range.endContainer))
                return null;
            var before = new Set();
            var keptStyles = new Set();
            document.body.querySelectorAll('*').forEach(function (element) {
                before.add(element);
                if (element.hasAttribute('style'))
                    keptStyles.add(element.getAttribute('style'));
            });
            var probe = document.createElement('template');
            probe.innerHTML = rawHTML;
            probe.content.querySelectorAll('[style]').forEach(function (element) {
                keptStyles.add(element.getAttribute('style'));
            });

            // The range itself follows the tries' changes: it is made again from where its ends lay.
            var startPath = pathFrom(document.body, range.startContainer);
            var endPath = pathFrom(document.body, range.endContainer);
            var startOffset = range.startOffset;
            var endOffset = range.endOffset;
            var original = function () {
                var r = document.createRange();
                r.setStart(follow(document.body, startPath), startOffset);
                r.setEnd(follow(document.body, endPath), endOffset);
                return r;
            };
            var lines = linesOf(range);
            var done = null;
            if (lines) {
                var result = worked(range, lines, rawHTML, caretId);
                result.caretId = caretId;
                var wanted = comparable(result.copy, clean, caretId);
                var holderPath = pathFrom(document.body, lines.holder);
                for (var i = 0; i < WAYS; i++) {
                    lines.holder = follow(document.body, holderPath);
                    var way = ways(original, lines, result, rawHTML)[i]();
                    if (!way)
                        continue;
                    select(way.range);
                    done = document.execCommand('insertHTML', false, way.html);
                    dropCopiedStyles(before, keptStyles);
                    if (comparable(document.body, clean, caretId) === wanted) {
                        caretToSpan(caretId);
                        return done;
                    }
                    document.execCommand('undo');
                }
                select(original());
            }
            done = document.execCommand('insertHTML', false, rawHTML);
            dropCopiedStyles(before, keptStyles);
            return done;
        }
    };
})();
