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

    // --- text of an element and ranges over it

    // The text nodes of an element in document order, with where each starts in the element's text.
    var skippedTags = {style: true, script: true, noscript: true, template: true};

    function textNodes(el) {
        var nodes = [];
        // Elements are only passed through (a rejected one takes its whole subtree with it): one pass, no walks up.
        var walker = document.createTreeWalker(el, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
            acceptNode: function (node) {
                if (node.nodeType === 3)
                    return NodeFilter.FILTER_ACCEPT;
                return skippedTags[node.localName] ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_SKIP;
            }
        });
        var at = 0;
        for (var node = walker.nextNode(); node; node = walker.nextNode()) {
            nodes.push({node: node, start: at});
            at += node.data.length;
        }
        return nodes;
    }

    function textOf(nodes) {
        var parts = [];
        for (var i = 0; i < nodes.length; i++)
            parts.push(nodes[i].node.data);
        return parts.join('');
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
            var el = make();
            node.parentNode.insertBefore(el, node);
            el.appendChild(node);
            made.unshift(el);
        }
        return made;
    }
    LX.wrapText = wrapText;

    function unwrap(el) {
        var parent = el.parentNode;
        if (!parent)
            return;
        while (el.firstChild)
            parent.insertBefore(el.firstChild, el);
        parent.removeChild(el);
        parent.normalize();
    }

    // --- the study-click link

    function noStudy(el) {
        for (; el && el.nodeType === 1; el = el.parentElement) {
            var tag = el.localName;
            var cls = typeof el.className === 'string' ? el.className : '';
            if (el === (study && study.el))
                continue;
            if (tag === 'a' || tag === 'area' || cls === 'Flxtrversewidgets' ||
                cls.toLowerCase().indexOf('ilxnoselecti') >= 0 || el.id === 'Ilxpaneltitle')
                return true;
        }
        return false;
    }

    LX.pointInStudyLink = function (caret) {
        if (!study || !caret)
            return false;
        return study.el.contains(caret.startContainer);
    };

    LX.clearStudyLink = function () {
        pending = null;
        if (!study)
            return false;
        var el = study.el;
        var wasSelection = study.selection;
        study = null;
        if (!el.isConnected)
            return true;
        var first = el.firstChild;
        var last = el.lastChild;
        var parent = el.parentNode;
        while (el.firstChild)
            parent.insertBefore(el.firstChild, el);
        parent.removeChild(el);
        // The selection the link was made of stays selected.
        var range = null;
        if (wasSelection && first) {
            range = document.createRange();
            range.setStartBefore(first);
            range.setEndAfter(last);
        }
        parent.normalize();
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
        if (study && study.el.contains(caret.startContainer))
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
        var link = document.createElement('a');
        link.className = 'Hlxhoverclick';
        link.id = 'lxhoverclickid';
        link.setAttribute('href', a.href);
        try {
            range.surroundContents(link);
        } catch (e) {
            // A stretch across elements is not wrapped (that would split them): nothing is marked.
            return false;
        }
        study = {el: link, selection: fromSelection};
        if (fromSelection) {
            // The selection is what the link holds now.
            var held = document.createRange();
            held.selectNodeContents(link);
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
