// The marks the resource view puts into its pages, each an element of ours that nothing else touches: the study-click
// link around the word under the mouse, the hit of a find, and the matches of a character-string or
// regular-expression search (their offsets come from the view).
(function () {
    'use strict';
    var LX = window.lxView;
    if (!LX || LX.marksStarted)
        return;
    LX.marksStarted = true;

    var c = LX.commands;
    var study = null;
    var pending = null;
    var pendingToken = 0;
    var pendingIsSelection = false;
    var findHit = [];

    // The marks went with the body they were in.
    LX.onNewBody(function () {
        study = null;
        pending = null;
        pendingIsSelection = false;
        findHit = [];
    });

    // --- text of an element and ranges over it

    // The text nodes of an element in document order, with where each starts in the element's text.
    var skippedTags = {style: true, script: true, noscript: true, template: true};

    function textNodes(el) {
        var nodes = [];
        var at = 0;
        // A plain walk down and along: a tree walker with a filter of ours would call into the script for every node,
        // which costs many times the walk itself. A skipped element takes its whole subtree with it.
        var node = el.firstChild;
        while (node) {
            if (node.nodeType === 3) {
                nodes.push({node: node, start: at});
                at += node.data.length;
            } else if (node.nodeType === 1 && node.firstChild && !skippedTags[node.localName]) {
                node = node.firstChild;
                continue;
            }
            while (node !== el && !node.nextSibling)
                node = node.parentNode;
            node = node === el ? null : node.nextSibling;
        }
        return nodes;
    }

    function textOf(nodes) {
        var parts = [];
        for (var i = 0; i < nodes.length; i++)
            parts.push(nodes[i].node.data);
        return parts.join('');
    }

    // Puts el in node's place and node into it; returns el.
    function wrapNode(node, el) {
        return LX.keepingSelection(function () {
            node.parentNode.insertBefore(el, node);
            el.appendChild(node);
            return el;
        });
    }

    // Wraps the text from start to end (offsets in the element's text) in elements that make() gives, one per text
    // node the stretch touches, so that no element of the page is split. Returns the new elements.
    function wrapText(nodes, start, end, make) {
        var made = [];
        for (var i = nodes.length - 1; i >= 0; i--) {
            var n = nodes[i];
            var len = n.node.data.length;
            var from = Math.max(start, n.start);
            var to = Math.min(end, n.start + len);
            if (from >= to)
                continue;
            var node = n.node;
            if (to - n.start < len)
                node.splitText(to - n.start);
            if (from > n.start)
                node = node.splitText(from - n.start);
            made.unshift(wrapNode(node, make()));
        }
        return made;
    }
    LX.wrapText = wrapText;

    // Takes an element out and leaves its contents in its place; the parent, returned, is not yet normalised.
    function unwrapOnly(el) {
        var parent = el.parentNode;
        if (!parent)
            return null;
        LX.keepingSelection(function () {
            while (el.firstChild)
                parent.insertBefore(el.firstChild, el);
            parent.removeChild(el);
        });
        return parent;
    }

    function unwrap(el) {
        var parent = unwrapOnly(el);
        if (parent)
            parent.normalize();
    }

    function nodeLength(node) {
        return node.nodeType === 3 ? node.data.length : node.childNodes.length;
    }

    // Splits the text nodes where the range begins or ends inside one, so that it begins and ends between whole
    // nodes: the browser wraps such a range by moving its nodes, not by copying the text at its ends into new nodes
    // (the selection's ends in that text would go).
    function splitAtEnds(r) {
        var end = r.endContainer;
        if (end.nodeType === 3 && r.endOffset > 0 && r.endOffset < end.data.length)
            end.splitText(r.endOffset);
        var start = r.startContainer;
        if (start.nodeType === 3 && r.startOffset > 0 && r.startOffset < start.data.length)
            r.setStart(start.splitText(r.startOffset), 0);
        start = r.startContainer;
        if (start.nodeType === 3 && r.startOffset === 0)
            r.setStartBefore(start);
        else if (start.nodeType === 3 && r.startOffset === start.data.length)
            r.setStartAfter(start);
        end = r.endContainer;
        if (end.nodeType === 3 && r.endOffset === end.data.length)
            r.setEndAfter(end);
        else if (end.nodeType === 3 && r.endOffset === 0)
            r.setEndBefore(end);
    }

    // Text directly inside a table's structure is layout white space: an element there would break the table.
    var tableParts = {table: true, thead: true, tbody: true, tfoot: true, tr: true, colgroup: true};

    // Wraps a range in one element that make() gives when that cuts no element of the page in two; otherwise (a
    // stretch that starts or ends inside a word span, or crosses verses) each text node the range touches gets an
    // element of its own. Returns the new elements in document order.
    function wrapRange(range, make) {
        var r = range.cloneRange();
        splitAtEnds(r);
        // An end at the edge of an element moves out of it: a run of whole word spans then wraps as one.
        while (r.startContainer !== r.commonAncestorContainer && r.startOffset === 0)
            r.setStartBefore(r.startContainer);
        while (r.endContainer !== r.commonAncestorContainer && r.endOffset === nodeLength(r.endContainer))
            r.setEndAfter(r.endContainer);
        var whole = make();
        try {
            LX.keepingSelection(function () {
                r.surroundContents(whole);
            });
            return [whole];
        } catch (e) {
            // Partly selected elements: wrapped piece by piece below.
        }
        var common = r.commonAncestorContainer;
        var nodes = textNodes(common.nodeType === 1 ? common : common.parentNode);
        var pieces = [];
        for (var i = 0; i < nodes.length; i++) {
            var n = nodes[i].node;
            if (!r.intersectsNode(n) || tableParts[n.parentNode.localName])
                continue;
            var from = n === r.startContainer ? r.startOffset : 0;
            var to = n === r.endContainer ? r.endOffset : n.data.length;
            if (from < to)
                pieces.push({node: n, from: from, to: to});
        }
        var made = [];
        for (var k = pieces.length - 1; k >= 0; k--) {
            var node = pieces[k].node;
            if (pieces[k].to < node.data.length)
                node.splitText(pieces[k].to);
            if (pieces[k].from > 0)
                node = node.splitText(pieces[k].from);
            made.unshift(wrapNode(node, make()));
        }
        return made;
    }

    // --- the study-click link

    // The node lies in the study link (one of its elements).
    function inStudy(node) {
        if (!study || !node)
            return false;
        for (var i = 0; i < study.els.length; i++) {
            if (study.els[i].contains(node))
                return true;
        }
        return false;
    }

    function noStudy(el) {
        for (; el && el.nodeType === 1; el = el.parentElement) {
            var tag = el.localName;
            var cls = typeof el.className === 'string' ? el.className : '';
            if (study && study.els.indexOf(el) >= 0)
                continue;
            if (tag === 'a' || tag === 'area' || cls === 'Flxtrversewidgets' ||
                cls.toLowerCase().indexOf('ilxnoselecti') >= 0 || el.id === 'Ilxpaneltitle')
                return true;
        }
        return false;
    }

    LX.pointInStudyLink = function (caret) {
        return !!caret && inStudy(caret.startContainer);
    };

    LX.clearStudyLink = function () {
        pending = null;
        if (!study)
            return false;
        var els = study.els.filter(function (el) {
            return el.isConnected;
        });
        var wasSelection = study.selection;
        study = null;
        if (!els.length)
            return true;
        // The selection the link was made of stays selected: a live range with its ends beside the link's elements
        // (never inside them, which go) follows the text as it moves out.
        var range = null;
        if (wasSelection) {
            range = document.createRange();
            range.setStartBefore(els[0]);
            range.setEndAfter(els[els.length - 1]);
        }
        var parents = [];
        for (var i = 0; i < els.length; i++) {
            var parent = unwrapOnly(els[i]);
            if (parent && parents.indexOf(parent) < 0)
                parents.push(parent);
        }
        for (var k = 0; k < parents.length; k++)
            parents[k].normalize();
        if (range)
            LX.setSelection(range);
        return true;
    };

    var punctuation = /[\s\p{P}\p{S}]/u;

    // The word under the caret for a study click: across one hyphen to each side, without punctuation around it.
    function studyWord(caret) {
        var node = caret.startContainer;
        if (!node || node.nodeType !== 3)
            return null;
        var s = node.data;
        var at = caret.startOffset;
        if (at >= s.length || /\s/.test(s[at]))
            return null;
        var r = LX.wordRangeAt(caret);
        if (!r)
            return null;
        var start = r.startOffset;
        var end = r.endOffset;
        if (start >= 2 && s[start - 1] === '-' && /\p{L}/u.test(s[start - 2]))
            start = LX.wordRangeAt({startContainer: node, startOffset: start - 2}).startOffset;
        if (s[end] === '-' && /\p{L}/u.test(s[end + 1] || ''))
            end = LX.wordRangeAt({startContainer: node, startOffset: end + 1}).endOffset;
        while (end > start && punctuation.test(s[end - 1]))
            end--;
        while (start < end && punctuation.test(s[start]))
            start++;
        if (start >= end)
            return null;
        r.setStart(node, start);
        r.setEnd(node, end);
        return r;
    }

    function selectionText(range) {
        var text = window.getSelection().toString() || range.toString();
        return text.trim();
    }

    // What a study click at the point (in the page's pixels) would take: the same link, nothing, a verse number or a
    // text (the selection under the point when it is 1 to 149 characters long, else the word).
    c.hoverClickAt = function (a) {
        var caret = LX.caretAt(a.x, a.y);
        if (!caret)
            return {kind: 'none'};
        if (inStudy(caret.startContainer))
            return {kind: 'same'};
        LX.clearStudyLink();
        var el = caret.startContainer.nodeType === 1 ? caret.startContainer : caret.startContainer.parentElement;
        if (noStudy(el))
            return {kind: 'none'};
        pendingToken++;
        for (var v = el; v && v.nodeType === 1; v = v.parentElement) {
            var verse = LX.numberAfter(v.id, 'Xlxbidvt');
            if (verse > 0) {
                pendingIsSelection = false;
                pending = document.createRange();
                pending.selectNodeContents(v);
                return {kind: 'verse', verse: verse, token: pendingToken};
            }
        }
        var sel = LX.customRange();
        var inSelection = function (r) {
            return !!sel && !sel.collapsed && sel.compareBoundaryPoints(Range.START_TO_START, r) <= 0 &&
                   sel.compareBoundaryPoints(Range.END_TO_END, r) >= 0;
        };
        var word = studyWord(caret);
        var point = word || caret;
        if (sel && inSelection(point)) {
            var text = selectionText(sel);
            if (text.length >= 1 && text.length <= 149) {
                pending = sel.cloneRange();
                pendingIsSelection = true;
                return {kind: 'text', text: text, token: pendingToken};
            }
        }
        if (!word)
            return {kind: 'none'};
        pending = word;
        pendingIsSelection = false;
        return {kind: 'text', text: word.toString(), token: pendingToken};
    };

    // Puts the link around what the last hoverClickAt found.
    c.hoverClickWrap = function (a) {
        if (!pending || a.token !== pendingToken)
            return false;
        var range = pending;
        var fromSelection = pendingIsSelection;
        pending = null;
        var els = wrapRange(range, function () {
            var link = document.createElement('a');
            link.className = 'Hlxhoverclick';
            link.setAttribute('href', a.href);
            return link;
        });
        if (!els.length)
            return false;
        els[0].id = 'lxhoverclickid';
        study = {els: els, selection: fromSelection};
        if (fromSelection) {
            // The selection is what the link holds now.
            var held = document.createRange();
            held.setStart(els[0], 0);
            held.setEnd(els[els.length - 1], els[els.length - 1].childNodes.length);
            LX.setSelection(held);
        }
        return true;
    };

    c.clearHoverClick = function () {
        return LX.clearStudyLink();
    };

    // --- find

    function clearFindHit() {
        var hit = findHit;
        findHit = [];
        for (var i = 0; i < hit.length; i++)
            unwrap(hit[i]);
    }

    // Lower case of each code unit alone, so that offsets stay those of the text.
    function lowerSameLength(s) {
        var lower = s.toLowerCase();
        if (lower.length === s.length)
            return lower;
        var out = [];
        for (var i = 0; i < s.length; i++) {
            var l = s[i].toLowerCase();
            out.push(l.length === 1 ? l : s[i]);
        }
        return out.join('');
    }

    // Marks the first occurrence (ignoring case) in the body's text after its first character in the given colour
    // and brings it to the top of the view.
    c.findFirst = function (a) {
        clearFindHit();
        if (!document.body || !a.text)
            return false;
        var nodes = textNodes(document.body);
        var text = lowerSameLength(textOf(nodes));
        var at = text.indexOf(lowerSameLength(a.text), 1);
        if (at < 0)
            return false;
        findHit = wrapText(nodes, at, at + a.text.length, function () {
            var span = document.createElement('span');
            span.style.backgroundColor = a.color;
            return span;
        });
        if (findHit.length) {
            var top = findHit[0].getBoundingClientRect().top + window.scrollY;
            LX.jumpTo(top);
        }
        return findHit.length > 0;
    };

    // --- matches of a search

    function contentCells() {
        var all = document.getElementsByTagName('*');
        var cells = [];
        for (var i = 0; i < all.length; i++) {
            var cls = typeof all[i].className === 'string' ? all[i].className : '';
            if (cls.toLowerCase().indexOf('blxbcvcontenthl') >= 0)
                cells.push(all[i]);
        }
        return cells;
    }

    c.cellTexts = function () {
        var cells = contentCells();
        var texts = [];
        for (var i = 0; i < cells.length; i++)
            texts.push(textOf(textNodes(cells[i])));
        return texts;
    };

    // a.cells: [[cell index, start, length, start, length...], ...] with the offsets of cellTexts' texts.
    c.markMatches = function (a) {
        var cells = contentCells();
        var count = 0;
        for (var i = 0; i < a.cells.length; i++) {
            var entry = a.cells[i];
            var cell = cells[entry[0]];
            if (!cell)
                continue;
            var nodes = textNodes(cell);
            // From the last mark to the first, so that earlier offsets stay valid while text nodes split.
            for (var k = entry.length - 2; k >= 1; k -= 2) {
                wrapText(nodes, entry[k], entry[k] + entry[k + 1], function () {
                    var span = document.createElement('span');
                    span.style.backgroundColor = a.color;
                    span.style.fontWeight = 'bold';
                    span.className = 'lxstringmatch';
                    return span;
                });
                nodes = textNodes(cell);
                count++;
            }
        }
        return count;
    };
})();
