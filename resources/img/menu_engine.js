// Menu of the generated web shop. Reads the settings of menu_var.js
// (FirstLevelCount, colours, font, BarTop, BarLeft, FoldDelay, ArrowImages...)
// and the entries Menu1, Menu2, Menu2_1, Menu2_1_1... Each entry is an array:
// text, link, background picture, number of sub-entries and, on the first
// entry of a level, the item height and width. Labels are set as text.
(function () {
    function setting(name, fallback) {
        return typeof window[name] !== "undefined" ? window[name] : fallback;
    }
    function call(name) {
        if (typeof window[name] === "function") {
            try { window[name](); } catch (e) { /* a hook that fails leaves the menu working */ }
        }
    }
    var doc = document;
    var count = setting("FirstLevelCount", 0);
    var foldDelay = setting("FoldDelay", 1000);
    var arrows = setting("ArrowImages", []);
    var showArrows = setting("ShowArrows", 1) == 1;
    var keepHighlight = setting("KeepHighlight", 1) == 1;
    var horizontal = setting("BarHorizontal", 1) == 1;
    var fontCss = (setting("FontBold", 0) == 1 ? "bold " : "") + (setting("FontItalic", 0) == 1 ? "italic " : "") +
        setting("FontSize", 9) + "pt " + setting("FontFamily", "arial");
    var border = setting("BorderWidth", 1) + "px solid ";
    var padding = setting("PaddingTop", 3) + "px " + setting("PaddingLeft", 4) + "px";
    var openMenus = [];
    var foldTimer = null;
    var anyOpen = false;

    // A frame name that names no frame means this page itself.
    function targetDocument() {
        var name = setting("SubFrame", "");
        try {
            if (name && window.parent && window.parent.frames && window.parent.frames[name])
                return window.parent.frames[name].document;
        } catch (e) { /* another origin: this page */ }
        return doc;
    }

    function entry(name) {
        var v = window[name];
        return (v && v.length >= 4) ? v : null;
    }

    function style(el, level, hover) {
        var sub = level > 1;
        el.style.backgroundColor = hover ? setting(sub ? "SubHoverBgColor" : "HoverBgColor", "#FFFFCC")
                                         : setting(sub ? "SubItemBgColor" : "ItemBgColor", "#78D2FF");
        el.style.color = hover ? setting(sub ? "SubHoverFontColor" : "HoverFontColor", "#0066FF")
                               : setting(sub ? "SubItemFontColor" : "ItemFontColor", "black");
    }

    function cancelFold() {
        if (foldTimer) { clearTimeout(foldTimer); foldTimer = null; }
    }
    function closeFrom(depth) {
        while (openMenus.length > depth) {
            var m = openMenus.pop();
            m.box.style.display = "none";
            if (m.owner) style(m.owner, m.level - 1, false);
        }
        if (openMenus.length === 0 && anyOpen) { anyOpen = false; call("OnAllClosed"); }
    }
    function scheduleFold() {
        cancelFold();
        foldTimer = setTimeout(function () { closeFrom(0); }, foldDelay);
    }

    function build(prefix, n, level, target) {
        var box = target.createElement("div");
        box.className = "menu level" + level;
        box.style.position = "absolute";
        box.style.zIndex = 1000 + level;
        box.style.font = fontCss;
        box.style.border = border + setting(level > 1 ? "SubBorderColor" : "BorderColor", "black");
        var first = entry(prefix + "1");
        var h = first && first.length > 5 ? first[4] : 20;
        var w = first && first.length > 5 ? first[5] : 138;
        for (var i = 1; i <= n; i++) {
            var e = entry(prefix + i);
            if (!e) continue;
            var subCount = parseInt(e[3], 10) || 0;
            // An entry with sub-entries only opens them, and "blank.htm"
            // names no page: such an entry is no link.
            var link = subCount > 0 || String(e[1]) === "blank.htm" ? "" : String(e[1] || "");
            var item = target.createElement(link ? "a" : "div");
            item.className = "menuitem";
            if (link) item.setAttribute("href", link);
            item.style.display = horizontal && level === 1 ? "inline-block" : "block";
            item.style.minHeight = h + "px";
            item.style.width = w + "px";
            item.style.padding = padding;
            item.style.textDecoration = "none";
            item.style.textAlign = setting("ItemTextAlign", "left");
            item.style.cursor = "pointer";
            item.style.boxSizing = "border-box";
            if (setting("BorderBetweenItems", 1) == 1)
                item.style.borderRight = border + setting(level > 1 ? "SubBorderColor" : "BorderColor", "black");
            item.appendChild(target.createTextNode(String(e[0])));
            if (subCount > 0 && showArrows && arrows.length >= 6) {
                var a = target.createElement("img");
                var k = level === 1 && horizontal ? 3 : 0;
                a.setAttribute("src", arrows[k]);
                a.setAttribute("width", arrows[k + 1]);
                a.setAttribute("height", arrows[k + 2]);
                a.setAttribute("alt", "");
                a.style.marginLeft = "4px";
                item.appendChild(a);
            }
            style(item, level, false);
            box.appendChild(item);
            (function (item, name, subCount, level) {
                var sub = null;
                // A click (or a touch) opens the sub-menu as the mouse does.
                if (subCount > 0) item.onclick = function () { item.onmouseover(); return false; };
                item.onmouseover = function () {
                    cancelFold();
                    closeFrom(level - 1 < 0 ? 0 : level - 1);
                    style(item, level, true);
                    if (subCount > 0) {
                        if (!sub) { sub = build(name + "_", subCount, level + 1, target); target.body.appendChild(sub); }
                        var r = item.getBoundingClientRect();
                        var sx = window.pageXOffset || 0, sy = window.pageYOffset || 0;
                        if (level === 1 && horizontal) {
                            sub.style.left = (r.left + sx + setting("SubOverlap", 0)) + "px";
                            sub.style.top = (r.bottom + sy - setting("SubVerticalOverlap", 0)) + "px";
                        } else {
                            sub.style.left = (r.right + sx - setting("SubOverlap", 0)) + "px";
                            sub.style.top = (r.top + sy + setting("SubVerticalOverlap", 0)) + "px";
                        }
                        sub.style.display = "block";
                        if (!anyOpen) { anyOpen = true; call("OnFirstOpen"); }
                        openMenus.push({box: sub, owner: item, level: level + 1});
                    }
                };
                item.onmouseout = function () {
                    if (!(keepHighlight && sub && sub.style.display === "block")) style(item, level, false);
                    scheduleFold();
                };
            })(item, prefix + i, subCount, level);
        }
        box.onmouseover = cancelFold;
        box.onmouseout = scheduleFold;
        if (level > 1) box.style.display = "none";
        return box;
    }

    function start() {
        call("OnMenuStart");
        var bar = build("Menu", count, 1, doc);
        bar.id = "menubar";
        bar.style.top = (setting("BarTop", 0) + setting("TopCorrection", 0)) + "px";
        bar.style.left = (setting("BarLeft", 0) + setting("LeftCorrection", 0)) + "px";
        bar.style.whiteSpace = setting("WrapItems", 1) == 1 ? "normal" : "nowrap";
        doc.body.appendChild(bar);
        call("OnMenuBuilt");
    }

    if (doc.body) start();
    else if (window.addEventListener) window.addEventListener("load", start, false);
})();
