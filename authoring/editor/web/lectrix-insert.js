// The entry editor's insertion of HTML at the selection (loaded before lectrix-editor.js, in the same world).
//
// The browser's own insertion of HTML merges and moves paragraphs around the insertion point, and on the way gives
// the content it moves inline styles copied from where it measured them (a link in a heading gets
// style="font-size: 11pt", the words after it a span with the same and without their leading blank); over a range that
// ends after a table it only empties the table's cells. So the result is worked out first, in a copy of the body:
// the HTML in place of the selection, a paragraph split around a table or paragraph that goes into it, inline
// elements the selection emptied taken away. Then the browser is asked to replace the caret's line (or some more around
// it, where it would merge that line with its neighbour) by its new content, one way after another, each one undone
// again unless the body came out as worked out: one undo step, and nothing outside the caret's line changes. When no
// way gives that result the insertion is refused and the entry stays as it was. The caret's span and the styles the
// browser copied are taken away after the insertion and again after each Redo of it, so that Undo and Redo give back
// exactly the entry before and after it.
(function () {
    'use strict';

    var SOLID = 'img,br,hr,table,iframe,video,audio,object,embed,input,svg';
    var WAYS = 11;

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

    // The lines of the selection, from the start of its first line to the end of its last, in one holder. When its
    // ends lie in different blocks, the holder is the block that holds both, and the lines run from the line of the
    // child that holds the start to the line of the child that holds the end (across: true).
    function linesOf(range) {
        var first = lineAt(range.startContainer, range.startOffset);
        if (range.collapsed)
            return first;
        var last = lineAt(range.endContainer, range.endOffset);
        if (first.holder === last.holder)
            return {holder: first.holder, start: first.start, end: Math.max(first.end, last.end)};
        var holder = range.commonAncestorContainer;
        while (holder !== document.body && !isBlock(holder))
            holder = holder.parentNode;
        var children = holder.childNodes;
        var start = childIndex(holder, range.startContainer, range.startOffset);
        var end = range.endContainer === holder ? range.endOffset
                                                : childIndex(holder, range.endContainer, range.endOffset) + 1;
        while (start > 0 && !isBlock(children[start - 1]) && children[start - 1].tagName !== 'BR')
            start--;
        while (end < children.length && !isBlock(children[end - 1]) && !isBlock(children[end])) {
            end++;
            if (children[end - 1].tagName === 'BR')
                break;
        }
        return {holder: holder, start: start, end: end, across: true};
    }

    // The inline elements that format text: an insertion may split them.
    var FORMATTING = 'b,strong,i,em,u,s,strike,sub,sup,span,font,small,big,mark,code,tt,del,ins';

    // The elements a range holds whole that show no text but hold a place a link can lead to (a named anchor): the
    // topmost of them, as copies.
    function placesWithin(range) {
        var found = [];
        var root = range.commonAncestorContainer;
        if (root.nodeType !== 1)
            return found;
        var whole = document.createRange();
        root.querySelectorAll('a[name],[id]').forEach(function (element) {
            if (element.textContent || found.some(function (outer) {
                    return outer.contains(element);
                }))
                return;
            whole.selectNode(element);
            if (range.compareBoundaryPoints(Range.START_TO_START, whole) <= 0 &&
                range.compareBoundaryPoints(Range.END_TO_END, whole) >= 0)
                found.push(element);
        });
        return found.map(function (element) {
            return element.cloneNode(true);
        });
    }

    // The places (named anchors' names, ids) in root: how many elements carry each.
    function placeCounts(root) {
        var counts = new Map();
        root.querySelectorAll('a[name],[id]').forEach(function (element) {
            ['name', 'id'].forEach(function (attribute) {
                var value = element.getAttribute(attribute);
                if (value !== null && (attribute === 'id' || element.tagName === 'A'))
                    counts.set(attribute + ':' + value, (counts.get(attribute + ':' + value) || 0) + 1);
            });
        });
        return counts;
    }

    // A place that only one element held before a change stays with that element: the copies the change made of it
    // (a split of a named anchor, an id that a cleaned selection carries along) lose it, and go when nothing else of
    // them is left.
    function onePlaceEach(root, originals, before) {
        var after = placeCounts(root);
        root.querySelectorAll('a[name],[id]').forEach(function (element) {
            if (originals.has(element))
                return;
            ['name', 'id'].forEach(function (attribute) {
                var key = attribute + ':' + element.getAttribute(attribute);
                if (element.hasAttribute(attribute) && after.get(key) > (before.get(key) || 0) && before.get(key))
                    element.removeAttribute(attribute);
            });
            if (!element.attributes.length && element.matches('a,span,font')) {
                while (element.firstChild)
                    element.parentNode.insertBefore(element.firstChild, element);
                element.remove();
            }
        });
    }

    // Takes the point (container, offset) out of the formatting elements around it up to holder, splitting them:
    // what follows the point goes to a copy of each (without its place), halves left empty go. Returns the point.
    function liftOut(container, offset, holder) {
        if (container.nodeType === 3) {
            var after = container.splitText(offset);
            offset = indexOf(after);
            container = container.parentNode;
        }
        while (container !== holder && container.matches(FORMATTING)) {
            var parent = container.parentNode;
            var rest = container.cloneNode(false);
            rest.removeAttribute('id');
            rest.removeAttribute('name');
            while (container.childNodes.length > offset)
                rest.appendChild(container.childNodes[offset]);
            parent.insertBefore(rest, container.nextSibling);
            offset = indexOf(container) + 1;
            if (showsNothing(rest) && !holdsPlace(rest))
                rest.remove();
            if (showsNothing(container) && !holdsPlace(container)) {
                container.remove();
                offset--;
            }
            container = parent;
        }
        return {node: container, offset: offset};
    }

    // A blank that starts or ends a block shows only as a no-break space.
    function blankShown(block, edge) {
        var node = block[edge];
        while (node && node.nodeType === 1 && !node.matches(SOLID))
            node = node[edge];
        if (!node || node.nodeType !== 3)
            return;
        if (edge === 'firstChild')
            node.data = node.data.replace(/^ /, '\u00a0');
        else
            node.data = node.data.replace(/ $/, '\u00a0');
    }

    // The body as the insertion should leave it, in a copy: comments mark the line's start and end (in the copy's
    // holder of the line), an empty span with caretId the caret. Returns the copy and its markers. mode 'text': the
    // text takes the selected text's place inside the elements around it (its formatting, link and place stay), and
    // the places the selection held without text stay; mode 'lift': the HTML goes outside the formatting elements
    // around the selection (the cleaned selection of Remove Formatting).
    function worked(range, lines, html, caretId, mode) {
        var copy = document.body.cloneNode(true);
        var originals = new Set(copy.querySelectorAll('*'));
        var placesBefore = placeCounts(copy);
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

        var probe = document.createElement('template');
        probe.innerHTML = html;
        var typing = mode === 'text' && !showsNothing(probe.content);
        var places = mode === 'text' ? placesWithin(edit) : [];
        // Inline elements whose whole content was selected go with it, but where the typed text takes its place and
        // for the places the text did not hold.
        var emptied = [];
        if (!edit.collapsed)
            [edit.startContainer, edit.endContainer].forEach(function (node) {
                for (; node !== holder; node = node.parentNode)
                    if (node.nodeType === 1 && !showsNothing(node) && emptied.indexOf(node) < 0)
                        emptied.push(node);
            });
        edit.deleteContents();
        if (mode === 'text') {
            edit.setStart(start.node, start.offset);
            edit.collapse(true);
        }
        emptied.forEach(function (element) {
            if (!element.parentNode || !showsNothing(element))
                return;
            var holdsStart = element === edit.startContainer || element.contains(edit.startContainer);
            // A link does not go into a link.
            var takesIt = typing && holdsStart && !(element.closest('a') && probe.content.querySelector('a'));
            if (mode === 'text' && (holdsPlace(element) || takesIt))
                return;
            if (holdsStart) {
                edit.setStartBefore(element);
                edit.collapse(true);
            }
            element.remove();
        });
        if (mode === 'lift') {
            var lifted = liftOut(edit.startContainer, edit.startOffset, holder);
            edit.setStart(lifted.node, lifted.offset);
            edit.collapse(true);
        }

        var caret = document.createElement('span');
        caret.id = caretId;
        probe.content.appendChild(caret);
        places.forEach(function (place) {
            probe.content.appendChild(place);
        });
        var split = hasBlocks(probe.content) && holder !== copy && !holder.matches('td,th,li') && !lines.across;
        var blockStart = null;
        var splitAt = null;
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
            var inserted = Array.prototype.slice.call(probe.content.childNodes);
            holder.parentNode.insertBefore(probe.content, rest);
            pruneEdge(holder, 'lastChild');
            pruneEdge(rest, 'firstChild');
            blankShown(holder, 'lastChild');
            blankShown(rest, 'firstChild');
            [holder, rest].forEach(function (part) {
                if (showsNothing(part) && !holdsPlace(part))
                    part.remove();
            });
            splitAt = holder.parentNode ? {inserted: inserted, rest: rest.parentNode ? rest : null} : null;
        } else {
            edit.insertNode(probe.content);
            // The break that only held an empty line open goes once the line has content.
            if (wasPlaceholder && lineEnd.previousSibling && lineEnd.previousSibling.tagName === 'BR')
                lineEnd.previousSibling.remove();
        }
        onePlaceEach(copy, originals, placesBefore);
        return {copy: copy, lineStart: lineStart, lineEnd: lineEnd, blockStart: blockStart, splitAt: splitAt};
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

    // A place a link can lead to: a named anchor or an element with an id, or an element that holds one.
    function holdsPlace(node) {
        return node.nodeType === 1 && (node.matches('a[name],[id]') || !!node.querySelector('a[name],[id]'));
    }

    // Takes away the elements a split left empty along one edge of part (edge: 'firstChild' or 'lastChild'), but for
    // the places a link can lead to.
    function pruneEdge(part, edge) {
        var node = part[edge];
        while (node) {
            if (node.nodeType === 1 && showsNothing(node) && !holdsPlace(node)) {
                var parent = node.parentNode;
                node.remove();
                node = parent === part ? part[edge] : parent;
            } else {
                node = node.nodeType === 1 ? node[edge] : null;
            }
        }
    }

    // The HTML of copies of nodes, without our marks.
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
            // The line's nodes but the empty elements at its ends that stay as they are (an empty anchor at the end
            // of a line has no place for the caret, so the browser takes the range past it into the next line).
            function () {
                if (!line)
                    return null;
                var nodes = line.filter(function (node) {
                    return node.nodeType !== 8 || node.data.indexOf('lx-mark-') !== 0;
                });
                var start = lines.start;
                var end = lines.end;
                var same = function (index, node) {
                    var old = children[index];
                    return node && old.nodeType === 1 && !isBlock(old) && showsNothing(old) && old.isEqualNode(node);
                };
                while (start < end && same(start, nodes[0])) {
                    start++;
                    nodes.shift();
                }
                while (end > start && same(end - 1, nodes[nodes.length - 1])) {
                    end--;
                    nodes.pop();
                }
                if (start === lines.start && end === lines.end)
                    return null;
                var r = document.createRange();
                r.setStart(holder, start);
                r.setEnd(holder, end);
                return {range: r, html: html(nodes)};
            },
            // Only what differs in the line: its nodes but those that stay as they are at either end, and the text
            // that stays at the ends of the text that changes (the browser takes a range over all a block shows for
            // the whole block, and merges it with the line before). The caret stays after what was inserted.
            function () {
                if (!line)
                    return null;
                // Joined as the page would hold them: no empty text, no two texts side by side.
                var box = document.createElement('div');
                line.forEach(function (node) {
                    if (node.nodeType === 3 || (node.nodeType === 1 && node.id !== result.caretId))
                        box.appendChild(node.cloneNode(true));
                });
                box.normalize();
                var nodes = Array.prototype.slice.call(box.childNodes);
                var start = lines.start;
                var end = lines.end;
                while (start < end && nodes.length && children[start].isEqualNode(nodes[0])) {
                    start++;
                    nodes.shift();
                }
                while (end > start && nodes.length && children[end - 1].isEqualNode(nodes[nodes.length - 1])) {
                    end--;
                    nodes.pop();
                }
                var r = lineRange(end);
                r.setStart(holder, start);
                var first = children[start];
                var last = children[end - 1];
                var head = 0;
                if (start < end && nodes.length && first.nodeType === 3 && nodes[0].nodeType === 3) {
                    while (head < first.data.length && head < nodes[0].data.length &&
                           first.data[head] === nodes[0].data[head])
                        head++;
                    r.setStart(first, head);
                    nodes[0].data = nodes[0].data.slice(head);
                }
                if (start < end && nodes.length && last.nodeType === 3 && nodes[nodes.length - 1].nodeType === 3) {
                    var now = nodes[nodes.length - 1].data;
                    var room = Math.min(last.data.length - (last === first ? head : 0), now.length);
                    var tail = 0;
                    while (tail < room && last.data[last.data.length - 1 - tail] === now[now.length - 1 - tail])
                        tail++;
                    r.setEnd(last, last.data.length - tail);
                    nodes[nodes.length - 1].data = now.slice(0, now.length - tail);
                }
                return start < end ? {range: r, html: html(nodes)} : null;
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
            // From the selection to the end of its block, split around the blocks that go in: the blocks and the
            // rest of the line as a block of its own (the browser keeps a named anchor the caret stands in whole
            // when the range ends inside it).
            function () {
                if (!result.splitAt || !result.splitAt.rest || !result.splitAt.rest.textContent.trim() ||
                    holder === document.body)
                    return null;
                var r = original();
                r.setEnd(holder, children.length);
                var nodes = result.splitAt.inserted.concat(result.splitAt.rest ? [result.splitAt.rest] : []);
                return {range: r, html: html(nodes)};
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
    // was there before (the styles the browser copies onto what it moves). Returns those elements.
    function dropCopiedStyles(before, keptStyles) {
        var dropped = [];
        document.body.querySelectorAll('[style]').forEach(function (element) {
            if (!before.has(element) && !keptStyles.has(element.getAttribute('style'))) {
                element.removeAttribute('style');
                dropped.push(element);
            }
        });
        return dropped;
    }

    // The body's HTML before and after the lines, as compared.
    function around(lines, clean) {
        var copy = document.body.cloneNode(true);
        var holder = follow(copy, pathFrom(document.body, lines.holder));
        holder.insertBefore(document.createComment('lx-mark-to'), holder.childNodes[lines.end] || null);
        holder.insertBefore(document.createComment('lx-mark-from'), holder.childNodes[lines.start] || null);
        var text = clean(copy).innerHTML.replace(/&nbsp;/g, ' ').replace(/\u00a0/g, ' ');
        var from = text.indexOf('<!--lx-mark-from-->');
        var to = text.indexOf('<!--lx-mark-to-->');
        return {head: text.slice(0, from), tail: text.slice(to + '<!--lx-mark-to-->'.length)};
    }

    // Whether the body's HTML outside the lines is as it was.
    function keeps(outside, clean, caretId) {
        var now = comparable(document.body, clean, caretId);
        return now.length >= outside.head.length + outside.tail.length && now.indexOf(outside.head) === 0 &&
               now.slice(now.length - outside.tail.length) === outside.tail;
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

    // --- The browser's Redo of an insertion brings back what it inserted: the caret's span and the copied styles.
    // The insertions done, each as the body stood right after the browser's step, the elements whose copied style
    // was taken away and the caret's span.
    var done = [];
    // The body after a refused insertion: the browser's Redo would bring back the last try, which is not the user's.
    var refused = null;
    var trying = false;

    function redoRefused() {
        return refused !== null && !!document.body && document.body.innerHTML === refused;
    }

    document.addEventListener('beforeinput', function (event) {
        if (event.inputType === 'historyRedo' && redoRefused())
            event.preventDefault();
        else if (!trying && event.inputType !== 'historyUndo' && event.inputType !== 'historyRedo')
            refused = null;
    }, true);

    document.addEventListener('input', function (event) {
        if (trying || event.inputType !== 'historyRedo' || !document.body)
            return;
        var body = document.body.innerHTML;
        for (var i = done.length - 1; i >= 0; i--) {
            if (done[i].inserted !== body)
                continue;
            done[i].dropped.forEach(function (element) {
                element.removeAttribute('style');
            });
            caretToSpan(done[i].caretId);
            return;
        }
    }, true);

    function remember(record) {
        done.push(record);
        if (done.length > 50)
            done.shift();
        refused = null;
    }

    // When the selection ends at the start of the line after its own, with nothing a reader sees between (a whole
    // line selected by a triple click), it ends at the end of its own line.
    function withinItsLine(range) {
        var first = lineAt(range.startContainer, range.startOffset);
        var lineEnd = document.createRange();
        lineEnd.setStart(first.holder, first.end);
        if (range.collapsed || lineEnd.comparePoint(range.endContainer, range.endOffset) <= 0)
            return range;
        lineEnd.setEnd(range.endContainer, range.endOffset);
        // The blanks of the source between blocks show nothing.
        if (/[^ \t\r\n\f]/.test(String(lineEnd)) ||
            lineEnd.cloneContents().querySelector('img,hr,iframe,video,audio,object,embed,input,svg'))
            return range;
        // Nor does it take in the empty elements (a named anchor) at the line's ends: the browser would take a range
        // that ends after such an element on into the next line.
        var children = first.holder.childNodes;
        var hidden = function (node) {
            return node.nodeType === 1 && !isBlock(node) && showsNothing(node);
        };
        var end = first.end;
        while (end > first.start && hidden(children[end - 1]))
            end--;
        var trimmed = range.cloneRange();
        trimmed.setEnd(first.holder, end);
        var start = first.start;
        var head = document.createRange();
        head.setStart(first.holder, start);
        head.setEnd(range.startContainer, range.startOffset);
        if (emptyOfSight(head)) {
            while (start < end && hidden(children[start]))
                start++;
            trimmed.setStart(first.holder, start);
        }
        return trimmed;
    }

    // A caret between blocks, where no line is shown (at most blanks of the source), stands where the page shows it:
    // at the end of the block before it, or else at the start of the block after it (but in no table or rule).
    function intoLine(range) {
        if (!range.collapsed)
            return range;
        var at = lineAt(range.startContainer, range.startOffset);
        var children = at.holder.childNodes;
        for (var i = at.start; i < at.end; i++)
            if (children[i].nodeType !== 3 || children[i].data.trim())
                return range;
        var holds = function (node) {
            return node && isBlock(node) && !node.matches(SOLID);
        };
        if (holds(children[at.start - 1]))
            return endInside(children[at.start - 1]);
        if (holds(children[at.end])) {
            var r = document.createRange();
            r.selectNodeContents(children[at.end]);
            r.collapse(true);
            return r;
        }
        return range;
    }

    // Whether a range holds nothing a reader sees: at most blanks and empty elements (a named anchor, say).
    function emptyOfSight(range) {
        return !/[^ \t\r\n\f]/.test(String(range)) && !range.cloneContents().querySelector(SOLID);
    }

    // A caret with nothing a reader sees between it and the end of its line (or else its start) stands at that end
    // when blocks go in: the empty elements there (a named anchor) stay with their line's text, and no empty line is
    // left to hold them.
    function atLineEdge(range, content) {
        if (!range.collapsed || !hasBlocks(content))
            return range;
        var line = lineAt(range.startContainer, range.startOffset);
        var children = line.holder.childNodes;
        var end = line.end > line.start && children[line.end - 1].tagName === 'BR' ? line.end - 1 : line.end;
        var edge = function (index) {
            var r = document.createRange();
            r.setStart(line.holder, index);
            return r;
        };
        var toEnd = edge(end);
        toEnd.setStart(range.startContainer, range.startOffset);
        var toStart = edge(line.start);
        toStart.setEnd(range.startContainer, range.startOffset);
        if (!toEnd.collapsed && emptyOfSight(toEnd) && !emptyOfSight(toStart))
            return edge(end);
        if (!toStart.collapsed && emptyOfSight(toStart) && !emptyOfSight(toEnd))
            return edge(line.start);
        return range;
    }

    // --- Joining a line with its neighbour (Backspace at the start of a line, Delete at its end). The browser's own
    // join drops the named anchors at the edges and gives the moved words a span with a copied style: the joined line
    // is worked out in a copy and put in place as an insertion is, in one undo step.

    var PLAIN = 'div,p,li';
    var INNER_BLOCKS = 'div,p,li,ul,ol,dl,table,blockquote,hr,pre,h1,h2,h3,h4,h5,h6,address,center';

    function blankText(node) {
        return node.nodeType === 3 && !/[^ \t\r\n\f]/.test(node.data);
    }

    // The element next to node (forward: after it) with at most blanks of the source between; null past anything else.
    function besideBlock(node, forward) {
        for (var n = forward ? node.nextSibling : node.previousSibling; n;
             n = forward ? n.nextSibling : n.previousSibling) {
            if (n.nodeType === 1)
                return n;
            if (!blankText(n) && n.nodeType !== 8)
                return null;
        }
        return null;
    }

    // A block that holds a line and nothing but inline content, outside tables.
    function plainLine(node) {
        return !!node && node.nodeType === 1 && node.matches(PLAIN) && !node.closest('td,th') &&
               !node.querySelector(INNER_BLOCKS);
    }

    // The neighbour line of block (forward: the next one): a plain block or list item beside it, the first or last
    // item of a list beside it, or beside the list that holds it. Null where there is none such.
    function neighbourLine(block, forward) {
        var next = besideBlock(block, forward);
        if (!next && block.tagName === 'LI' && block.parentNode.matches('ul,ol'))
            next = besideBlock(block.parentNode, forward);
        if (next && next.matches('ul,ol')) {
            var items = Array.prototype.filter.call(next.children, function (child) {
                return child.tagName === 'LI';
            });
            next = items.length === next.children.length && items.length ? items[forward ? 0 : items.length - 1]
                                                                          : null;
        }
        return plainLine(next) ? next : null;
    }

    // The child of ancestor that holds node.
    function topIn(ancestor, node) {
        while (node.parentNode !== ancestor)
            node = node.parentNode;
        return node;
    }

    // Puts way's HTML in over its range and keeps it when the page then reads as wanted (one undo step, the caret at
    // caretId's span); otherwise takes it back.
    function putInAsWanted(way, before, keptStyles, clean, caretId, wanted) {
        select(way.range);
        document.execCommand('insertHTML', false, way.html);
        var inserted = document.body.innerHTML;
        var dropped = dropCopiedStyles(before, keptStyles);
        if (comparable(document.body, clean, caretId) === wanted) {
            caretToSpan(caretId);
            remember({inserted: inserted, dropped: dropped, caretId: caretId});
            return true;
        }
        document.execCommand('undo');
        return false;
    }

    // Whether a line shows only a break that holds it open (and elements that show nothing).
    function showsOnlyAHoldingBreak(block) {
        return !block.textContent.trim() && block.querySelectorAll(SOLID).length === 1 &&
               !!block.querySelector(':scope > br:last-child');
    }

    // The copy's blocks joined: the blanks between them go, second's content goes to the end of first, second goes
    // (and its list, when it was the list's only item), and an empty caret span marks the join.
    function joined(first, second, caretId) {
        var gap = document.createRange();
        gap.setStartAfter(first);
        gap.setEndBefore(second);
        var blanks = [];
        var walker = document.createTreeWalker(gap.commonAncestorContainer, NodeFilter.SHOW_TEXT);
        for (var text = walker.nextNode(); text; text = walker.nextNode())
            if (blankText(text) && gap.intersectsNode(text))
                blanks.push(text);
        blanks.forEach(function (blank) {
            blank.remove();
        });
        if (showsOnlyAHoldingBreak(first))
            first.lastChild.remove();
        if (showsOnlyAHoldingBreak(second))
            second.lastChild.remove();
        var caret = document.createElement('span');
        caret.id = caretId;
        first.appendChild(caret);
        while (second.firstChild)
            first.appendChild(second.firstChild);
        var gone = second;
        var parent = second.parentNode;
        if (parent.matches('ul,ol') && parent.children.length === 1)
            gone = parent;
        gone.remove();
    }

    // The styles on the elements of the body (and of html), and its elements: what an insertion may keep.
    function bodyBefore(html) {
        var before = new Set();
        var keptStyles = new Set();
        document.body.querySelectorAll('*').forEach(function (element) {
            before.add(element);
            if (element.hasAttribute('style'))
                keptStyles.add(element.getAttribute('style'));
        });
        var probe = document.createElement('template');
        probe.innerHTML = html || '';
        probe.content.querySelectorAll('[style]').forEach(function (element) {
            keptStyles.add(element.getAttribute('style'));
        });
        return {elements: before, styles: keptStyles};
    }

    // Puts a join of the lines first and second, worked out in copy, in place, one way after another until the page
    // reads as wanted: from the child of first at fromIndex (firstNodes: what the copy has from there) to the end of
    // second; from after the empty elements (a named anchor) that start first, which the browser keeps; the children
    // of the block that holds both lines, from the one that holds first to the one that holds second; all of that
    // block's content; the whole body. Each try starts from the body as it was. True when one did.
    function putJoinIn(copy, first, second, fromIndex, firstNodes, kept, clean, caretId) {
        var wanted = comparable(copy, clean, caretId);
        var firstPath = pathFrom(document.body, first);
        var secondPath = pathFrom(document.body, second);
        var live = function (path) {
            return follow(document.body, path);
        };
        var common = document.createRange();
        common.setStartBefore(first);
        common.setEndAfter(second);
        var holder = common.commonAncestorContainer;
        var holderPath = pathFrom(document.body, holder);
        var from = indexOf(topIn(holder, first));
        var to = indexOf(topIn(holder, second)) + 1;
        var leading = 0;
        while (leading < first.childNodes.length && first.childNodes[leading].nodeType === 1 &&
               !isBlock(first.childNodes[leading]) && showsNothing(first.childNodes[leading]))
            leading++;
        leading = Math.min(leading, fromIndex);
        var toSecondsEnd = function (line, index) {
            var r = document.createRange();
            r.setStart(line, index);
            r.setEnd(live(secondPath), live(secondPath).childNodes.length);
            return r;
        };
        var tries = [
            function () {
                return {range: toSecondsEnd(live(firstPath), fromIndex), html: html(firstNodes)};
            },
            function () {
                var copied = follow(copy, firstPath);
                return {
                    range: toSecondsEnd(live(firstPath), leading),
                    html: html(Array.prototype.slice.call(copied.childNodes, leading))
                };
            },
            function () {
                var outer = live(holderPath);
                var r = document.createRange();
                r.setStart(outer, from);
                r.setEnd(outer, to);
                var copied = follow(copy, holderPath);
                var count = copied.childNodes.length - (outer.childNodes.length - to);
                return {range: r, html: html(Array.prototype.slice.call(copied.childNodes, from, count))};
            },
            function () {
                var r = document.createRange();
                r.selectNodeContents(live(holderPath));
                return {range: r, html: html(Array.prototype.slice.call(follow(copy, holderPath).childNodes))};
            },
            function () {
                var r = document.createRange();
                r.selectNodeContents(document.body);
                return {range: r, html: html(Array.prototype.slice.call(copy.childNodes))};
            }
        ];
        trying = true;
        try {
            for (var i = 0; i < tries.length; i++)
                if (putInAsWanted(tries[i](), kept.elements, kept.styles, clean, caretId, wanted))
                    return true;
        } finally {
            trying = false;
        }
        return false;
    }

    // Joins the caret's line with the next one (forward) or the previous one, as worked out; true when done so, false
    // where the browser's own deletion is left to act (within a line, over a selection, in a table, beside anything
    // but a plain line).
    function joinLines(forward, clean, caretId) {
        var sel = getSelection();
        if (!document.body || sel.rangeCount !== 1 || !sel.isCollapsed)
            return false;
        var range = sel.getRangeAt(0);
        if (!document.body.contains(range.startContainer))
            return false;
        var node = range.startContainer.nodeType === 1 ? range.startContainer : range.startContainer.parentNode;
        var block = node.closest(PLAIN);
        if (!block || !document.body.contains(block) || !plainLine(block))
            return false;
        var rest = document.createRange();
        rest.selectNodeContents(block);
        if (forward)
            rest.setStart(range.startContainer, range.startOffset);
        else
            rest.setEnd(range.startContainer, range.startOffset);
        if (!emptyOfSight(rest))
            return false;
        var other = neighbourLine(block, forward);
        if (!other)
            return false;
        var first = forward ? block : other;
        var second = forward ? other : block;

        var kept = bodyBefore('');
        var copy = document.body.cloneNode(true);
        joined(follow(copy, pathFrom(document.body, first)), follow(copy, pathFrom(document.body, second)), caretId);
        var moved = [];
        for (var n = copy.querySelector('#' + CSS.escape(caretId)); n; n = n.nextSibling)
            moved.push(n);
        var start = pathFrom(document.body, range.startContainer);
        var offset = range.startOffset;
        if (putJoinIn(copy, first, second, first.childNodes.length, moved, kept, clean, caretId))
            return true;
        sel.collapse(follow(document.body, start), offset);
        return false;
    }

    // The plain line (outside tables) that holds a boundary's container, or null.
    function plainLineOf(container) {
        var node = container.nodeType === 1 ? container : container.parentNode;
        var block = node.closest(PLAIN);
        return plainLine(block) ? block : null;
    }

    // Puts rawHTML in place of a selection that runs from one plain line into a later one, and joins the two lines as
    // joinLines does: the text of the second line after the selection follows the inserted text in the first line,
    // with no style copied onto it; the named anchors and ids the selection held without their text stay, after the
    // inserted text; the elements the inserted text goes into stay. True when done so, false where the browser is
    // left to act.
    function replaceAcross(range, rawHTML, clean, caretId) {
        var first = plainLineOf(range.startContainer);
        var second = plainLineOf(range.endContainer);
        if (!first || !second || first === second || first.contains(second) || second.contains(first))
            return false;
        var kept = bodyBefore(rawHTML);
        var copy = document.body.cloneNode(true);
        var originals = new Set(copy.querySelectorAll('*'));
        var placesBefore = placeCounts(copy);
        var inCopy = function (node) {
            return follow(copy, pathFrom(document.body, node));
        };
        var copyFirst = inCopy(first);
        var copySecond = inCopy(second);
        var start = {node: inCopy(range.startContainer), offset: range.startOffset};
        var edit = document.createRange();
        edit.setStart(start.node, start.offset);
        edit.setEnd(inCopy(range.endContainer), range.endOffset);
        var probe = document.createElement('template');
        probe.innerHTML = rawHTML;
        var typing = !showsNothing(probe.content);
        var places = placesWithin(edit);
        var emptied = [];
        [[edit.startContainer, copyFirst], [edit.endContainer, copySecond]].forEach(function (pair) {
            for (var node = pair[0]; node !== pair[1]; node = node.parentNode)
                if (node.nodeType === 1 && !showsNothing(node))
                    emptied.push(node);
        });
        edit.deleteContents();
        edit.setStart(start.node, start.offset);
        edit.collapse(true);
        emptied.forEach(function (element) {
            if (!element.parentNode || !showsNothing(element) || holdsPlace(element))
                return;
            var holdsStart = element === edit.startContainer || element.contains(edit.startContainer);
            if (typing && holdsStart)
                return;
            if (holdsStart) {
                edit.setStartBefore(element);
                edit.collapse(true);
            }
            element.remove();
        });
        var caret = document.createElement('span');
        caret.id = caretId;
        probe.content.appendChild(caret);
        places.forEach(function (place) {
            probe.content.appendChild(place);
        });
        edit.insertNode(probe.content);
        // The break at the end of the first line would now break the joined line; one that only holds the second
        // line open goes with it.
        if (copyFirst.lastChild && copyFirst.lastChild.tagName === 'BR' && copySecond.textContent)
            copyFirst.lastChild.remove();
        if (showsOnlyAHoldingBreak(copySecond))
            copySecond.lastChild.remove();
        while (copySecond.firstChild)
            copyFirst.appendChild(copySecond.firstChild);
        var list = copySecond.parentNode;
        copySecond.remove();
        if (list.matches('ul,ol') && !list.querySelector('li'))
            list.remove();
        onePlaceEach(copy, originals, placesBefore);
        var fromIndex = childIndex(first, range.startContainer, range.startOffset);
        var start0 = pathFrom(document.body, range.startContainer);
        var end0 = pathFrom(document.body, range.endContainer);
        var offsets = [range.startOffset, range.endOffset];
        if (putJoinIn(copy, first, second, fromIndex,
                      Array.prototype.slice.call(copyFirst.childNodes, fromIndex), kept, clean, caretId))
            return true;
        var back = document.createRange();
        back.setStart(follow(document.body, start0), offsets[0]);
        back.setEnd(follow(document.body, end0), offsets[1]);
        select(back);
        return false;
    }

    // Whether the body (as compared) reads as wanted in its text, its places and (for a text that takes the
    // selection's place) its tags: what the browser's own insertion must keep to be taken. Outside the lines, all of
    // it is checked as it was already.
    function sameLines(wanted, now, withTags) {
        var inside = function (text) {
            var box = document.createElement('template');
            box.innerHTML = text;
            var places = [];
            box.content.querySelectorAll('a[name],[id]').forEach(function (element) {
                places.push(element.tagName + ' ' + element.getAttribute('name') + ' ' + element.id);
            });
            var tags = [];
            box.content.querySelectorAll('*').forEach(function (element) {
                tags.push(element.cloneNode(false).outerHTML);
            });
            return {
                text: box.content.textContent.replace(/\u00a0/g, ' '),
                places: places.sort().join('|'),
                tags: tags.sort().join('')
            };
        };
        var a = inside(wanted);
        var b = inside(now);
        return a.text === b.text && a.places === b.places && (!withTags || a.tags === b.tags);
    }

    // Puts rawHTML in place of the selection, as insertHTML and replaceText describe; how: the browser's own command
    // tried first (command, value) and the mode of the worked-out result (see worked).
    function insert(rawHTML, clean, caretId, how) {
        var sel = getSelection();
        if (!document.body || !sel.rangeCount)
            return null;
        var range = sel.getRangeAt(0).cloneRange();
        if (!document.body.contains(range.startContainer) || !document.body.contains(range.endContainer))
            return null;
        var content = document.createElement('template');
        content.innerHTML = rawHTML;
        range = atLineEdge(intoLine(withinItsLine(range)), content.content);
        select(range);
        if (how.mode === 'text' && !range.collapsed && replaceAcross(range, rawHTML, clean, caretId))
            return true;
        var kept = bodyBefore(rawHTML);
        var before = kept.elements;
        var keptStyles = kept.styles;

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
        var result = worked(range, lines, rawHTML, caretId, how.mode);
        result.caretId = caretId;
        var wanted = comparable(result.copy, clean, caretId);
        var holderPath = pathFrom(document.body, lines.holder);
        var outside = around(lines, clean);
        trying = true;
        try {
            // The browser's removal of formatting inside a formatted run rewrites the run, and its undo does not
            // give it back byte for byte.
            if (how.command && !(how.mode === 'lift' && rewritesAttributes(range))) {
                select(original());
                document.execCommand(how.command, false, how.value === undefined ? null : how.value);
                var commanded = document.body.innerHTML;
                var commandDropped = dropCopiedStyles(before, keptStyles);
                if (comparable(document.body, clean, caretId) === wanted) {
                    remember({inserted: commanded, dropped: commandDropped, caretId: caretId});
                    return true;
                }
                document.execCommand('undo');
            }
            for (var i = 0; i < WAYS; i++) {
                lines.holder = follow(document.body, holderPath);
                var way = ways(original, lines, result, rawHTML)[i]();
                if (!way)
                    continue;
                if (putInAsWanted(way, before, keptStyles, clean, caretId, wanted))
                    return true;
            }
            // Last the browser's own insertion, as it comes out, when it changed nothing outside the lines and
            // nothing but what it inserts inside them.
            select(original());
            document.execCommand('insertHTML', false, rawHTML);
            var own = document.body.innerHTML;
            var ownDropped = dropCopiedStyles(before, keptStyles);
            if (keeps(outside, clean, caretId) &&
                sameLines(wanted, comparable(document.body, clean, caretId), how.mode === 'text')) {
                remember({inserted: own, dropped: ownDropped, caretId: caretId});
                return true;
            }
            document.execCommand('undo');
            // Blocks at a caret before a blank: the browser keeps the blank and adds one of its own at the start of
            // the next line. With the blank taken into the range and put back as a no-break space, it adds none.
            var blank = blankAfter(original());
            if (blank && hasBlocks(content.content)) {
                select(blank);
                document.execCommand('insertHTML', false, rawHTML + '&nbsp;');
                var absorbed = document.body.innerHTML;
                var absorbedDropped = dropCopiedStyles(before, keptStyles);
                if (keeps(outside, clean, caretId) &&
                    sameLines(wanted, comparable(document.body, clean, caretId), false)) {
                    remember({inserted: absorbed, dropped: absorbedDropped, caretId: caretId});
                    return true;
                }
                document.execCommand('undo');
            }
        } finally {
            trying = false;
        }
        select(original());
        refused = document.body.innerHTML;
        return false;
    }

    // Whether a range lies in or meets a formatting element with more than one attribute, whose attributes the
    // browser's removal of formatting and its undo would write back in another order.
    function rewritesAttributes(range) {
        var node = range.commonAncestorContainer;
        var several = function (element) {
            return element.matches(FORMATTING) && element.attributes.length > 1;
        };
        for (node = node.nodeType === 1 ? node : node.parentNode; node && node !== document.body; node = node.parentNode)
            if (several(node))
                return true;
        var root = range.commonAncestorContainer;
        return root.nodeType === 1 && Array.prototype.some.call(root.querySelectorAll(FORMATTING), function (element) {
            return several(element) && range.intersectsNode(element);
        });
    }

    // The range over the blank right after a caret in a text, or null.
    function blankAfter(range) {
        var node = range.startContainer;
        if (!range.collapsed || node.nodeType !== 3 || node.data.charAt(range.startOffset) !== ' ')
            return null;
        var blank = range.cloneRange();
        blank.setEnd(node, range.startOffset + 1);
        return blank;
    }

    // Inserts html in place of the selection; clean takes the markup's additions out of a copy of the body, caretId
    // names the caret's span (unique in the page); command, when given, is the browser's own command that may give the
    // same result, tried first (Remove Formatting: the browser takes a block apart when HTML replaces all it shows
    // and blanks of the source follow it; its cleaned HTML goes outside the formatting around the selection). True
    // when it went in as worked out, false when it was refused, null without a selection in the body.
    window.lxInsertion = {
        // Makes the selection the one an insertion replaces: a whole line chosen with a triple click ends at the end
        // of its line, a caret between blocks stands in a line.
        chooseLine: function () {
            var sel = getSelection();
            if (!document.body || !sel.rangeCount)
                return;
            var range = sel.getRangeAt(0);
            if (document.body.contains(range.startContainer) && document.body.contains(range.endContainer))
                select(intoLine(withinItsLine(range)));
        },
        insertHTML: function (rawHTML, clean, caretId, command) {
            return insert(rawHTML, clean, caretId, {command: command, mode: command === 'removeFormat' ? 'lift' : ''});
        },
        // Text (as html) in place of the selection, inside the elements around it: the selected text's formatting,
        // link and place stay, and so do the places the selection held without text; over a selection from one line
        // into another, the lines are joined keeping their places and copying no style. command: the browser's own
        // that may do the same ('insertText' with value, 'delete'), tried first.
        replaceText: function (rawHTML, clean, caretId, command, value) {
            return insert(rawHTML, clean, caretId, {command: command, value: value, mode: 'text'});
        },
        joinLines: joinLines,
        // The browser may redo its last step: not after a refused insertion, whose last try is that step.
        canRedo: function () {
            return !redoRefused();
        }
    };
})();
