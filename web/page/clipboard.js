// SPDX-License-Identifier: MIT
// Text put on the clipboard: by the Clipboard API where the browser lets the
// page use it, or else by a hidden text area selected and copied. The area
// goes into holder, the page's body unless a modal dialog is open: the rest
// of the page is inert then, and nothing in it can be selected.
'use strict';

async function copyToClipboard(text, holder = document.body) {
    try {
        await navigator.clipboard.writeText(text);
    } catch {
        const area = document.createElement('textarea');
        area.value = text;
        area.setAttribute('aria-hidden', 'true');
        holder.append(area);
        area.select();
        document.execCommand('copy');
        area.remove();
    }
}
